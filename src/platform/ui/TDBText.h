/*
 * Declares a label bound to one field through a FieldLink. The data source and field name are
 * forwarded to the link, and the link's refresh calls showField.
 */
#pragma once

#include <QLabel>

class FieldLink;
class TDataSet;
class TDataSource;

// Read-only text of a field of the current row.
class TDBText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit TDBText(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

private:
    void showField();

    FieldLink *m_link;
};
