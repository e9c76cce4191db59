#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;
class TADOConnection;
class TForm;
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

    // Child windows of the frame, found by component name or by caption
    // (exact texts; the less recently activated child wins). The child name
    // of the caption searches is not used, as callers pass it for clarity.
    bool IsMDIChildOpen(QWidget *AFormName, const QString &AMDIChildName);
    bool IsMdiChildAlreadyOpened(QWidget *AFormName, const QString &AMDIChildName, const QString &AFormCaption);
    TForm *GetChildForm(QWidget *AFormName, const QString &AMDIChildName);
    TForm *GetChildFormSpec(QWidget *AFormName, const QString &AMDIChildName, const QString &AFormCaption);

    // Re-reads the dataset named `queryName` that `form` owns, keeping its
    // current row; does nothing when the window owns no such dataset.
    void RefreshQueryInForm(QObject *form, const QString &queryName);

    // Gives every listed person a row for every knowledge item; a failure
    // keeps the rows stored before it, and the next run adds the others.
    void VerificaEAggiornaConoscenze();
    // The rows of one new knowledge item, or of one new person: all of
    // them or none, in one transaction (the caller's, when one is open,
    // so that the new record goes with its rows).
    void AggiungiConoscenzaPersone(const QString &idconosc);
    void AggiungiConoscenzePersona(const QString &idpers);
    // In a new item's transaction, before the item is stored: the people
    // are read, locked until the commit, on a database that locks rows. A
    // new person's transaction stores her first and then reads the items
    // locked; taking the two in this one order, a new item and a new
    // person at two desks go one after the other (the second reads the
    // first's record), and never each wait for the other.
    void lockPeopleBeforeANewItem();

private:
    void openAllPersons();
    void addPairIfMissing(const QString &idpers, const QString &idconosc);
    // The same for an item of a list read before; an item deleted since is
    // passed over and added to `goneItems`, which are not tried again.
    void addPairOfListedItem(const QString &idpers, const QString &idconosc, QSet<QString> &goneItems);
    // Runs the adding of one person's rows, for a person of a list read
    // before; one deleted since is passed over.
    static void forListedPerson(const std::function<void()> &addRows);
};

extern TFormDS *FormDS;
