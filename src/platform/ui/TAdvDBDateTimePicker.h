#pragma once

#include "LabeledWidget.h"

#include <QDate>

class FieldLink;
class QCalendarWidget;
class QLineEdit;
class QToolButton;
class TDataSet;
class TDataSource;

// Date picker (dates only, shown as dd/MM/yyyy) bound to a field, with its
// own label. It holds a date or no date at all: a null field shows empty,
// and the user clears it with the clear button or by deleting the text,
// which stores null at once. A date picked from the calendar is stored at
// once; a typed date is held like an edit's text and written when the user
// leaves the picker or the record is posted (a text that is no date raises
// the conversion error there). setDate() from code writes the field too, so
// a window can give a new row its dates. Unbound, it simply holds a date.
class TAdvDBDateTimePicker : public LabeledWidget
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit TAdvDBDateTimePicker(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    // The date shown; a null QDate when the picker holds no date or its text
    // is not a date.
    QDate date() const;
    // A null QDate clears the picker. Bound to an open dataset, the field
    // receives the date (a browsing dataset is put in edit state; a failure
    // is thrown to the caller).
    void setDate(const QDate &date);
    bool isNull() const { return !date().isValid(); }
    void clear() { setDate(QDate()); }
    QString text() const;
    bool isModified() const;
    void updateRecord();

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // Turns a typed text into a date: empty is no date (null); throws
    // ConversionError for a text that is no date.
    static QDate parseDate(const QString &text);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    // The calendar's pop-up, created when first shown.
    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

signals:
    // The date shown changed, by the user or the dataset.
    void dateChanged(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showField();
    void showDate(const QDate &date);
    void userEdited(const QString &text);
    void userPicked(const QDate &date);
    void commitTyped();
    void storeDate(const QDate &date);

    QLineEdit *m_edit;
    QToolButton *m_button;
    QCalendarWidget *m_calendar = nullptr;
    FieldLink *m_link;
    QDate m_lastDate;
};
