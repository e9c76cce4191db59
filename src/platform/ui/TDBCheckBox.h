#pragma once

#include <QCheckBox>

class FieldLink;
class TDataSet;
class TDataSource;

// Check box bound to a field: ticked stores valueChecked ("1"), cleared
// stores valueUnchecked ("0"), each converted to the field's type. A null
// field, or any value but the checked one, shows cleared. A click writes at
// once, putting a browsing dataset in edit state first; setChecked() from
// code only changes what is shown.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString &value);
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString &value);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    void nextCheckState() override;

private:
    void showField();
    void userClicked(bool checked);

    FieldLink *m_link;
    QString m_valueChecked = QStringLiteral("1");
    QString m_valueUnchecked = QStringLiteral("0");
    bool m_readOnly = false;
};
