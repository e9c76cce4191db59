#pragma once

#include "TAdvComboBox.h"

class FieldLink;
class TDataSet;
class TDataSource;

// Editable combo box bound to a text field: it offers fixed items and takes
// free typing, and stores the text. An item chosen from the list is stored at
// once; typed text is held like an edit's and written when the user leaves
// the combo, presses Enter, or the record is posted.
class TDBComboBox : public TAdvComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    bool isModified() const;
    void updateRecord();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showField();
    void userChose(int index);
    void userTyped();

    FieldLink *m_link;
};
