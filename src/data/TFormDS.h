#pragma once

#include <QObject>
#include <QString>

class TADOConnection;
class TADOQuery;
class TADOTable;

// The data module: owns the one connection every dataset runs on, and the
// routines that give every person a row for every knowledge item.
class TFormDS : public QObject
{
    Q_OBJECT
public:
    // Opens the data source at once; a data source that cannot be opened
    // makes the creation fail with the driver's message.
    explicit TFormDS(QObject *owner = nullptr, const QString &dataSourceName = QStringLiteral("Velmoria"));
    ~TFormDS() override;

    TADOConnection *ADOCon;
    TADOQuery *ADOQryPersone;
    TADOQuery *ADOQryConoscenze;
    TADOQuery *ADOQryConoscenzePersone;
    TADOTable *ADOTabConoscenzePersone;

    // Re-reads the dataset named `queryName` that `form` owns, keeping its
    // current row; does nothing when the window owns no such dataset.
    void RefreshQueryInForm(QObject *form, const QString &queryName);

    void VerificaEAggiornaConoscenze();
    void AggiungiConoscenzaPersone(const QString &idconosc);
    void AggiungiConoscenzePersona(const QString &idpers);

private:
    void openAllPersons();
    void addPairIfMissing(const QString &idpers, const QString &idconosc);
};

extern TFormDS *FormDS;
