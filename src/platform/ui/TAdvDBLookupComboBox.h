#pragma once

#include "LabeledWidget.h"
#include "platform/db/TDataSource.h"

#include <QPointer>

class FieldLink;
class LookupListModel;
class QComboBox;
class QTableView;
class TDataSet;

// Drop-down list of the rows of another dataset (the list source) that
// stores, in the bound field, the key field of the chosen row. The list shows
// the list fields (separated by ';') as columns, with a title row; the closed
// box shows the first list field of the row whose key equals the field. A
// choice is stored at once, putting a browsing dataset in edit state first;
// Delete clears the field.
class TAdvDBLookupComboBox : public LabeledWidget
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString listField READ listField WRITE setListField)
    Q_PROPERTY(QStringList listColumnTitles READ listColumnTitles WRITE setListColumnTitles)
    Q_PROPERTY(bool showTitleRow READ showTitleRow WRITE setShowTitleRow)
    Q_PROPERTY(int dropDownWidth READ dropDownWidth WRITE setDropDownWidth)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit TAdvDBLookupComboBox(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    TDataSource *listSource() const { return m_listSource; }
    void setListSource(TDataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &field);
    QString listField() const { return m_listField; }
    void setListField(const QString &fields);
    QStringList listColumnTitles() const { return m_titles; }
    void setListColumnTitles(const QStringList &titles);
    bool showTitleRow() const;
    void setShowTitleRow(bool show);
    int dropDownWidth() const { return m_dropDownWidth; }
    void setDropDownWidth(int width);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The text shown (first list field of the matching row).
    QString text() const;
    // Row of the list dataset shown, -1 when the field matches no row.
    int listRow() const;
    // Stores the key of the given row of the list dataset, as a choice by
    // the user would.
    bool chooseRow(int listRow);

    QComboBox *comboBox() const { return m_combo; }
    QTableView *listView() const { return m_view; }

signals:
    // The user chose a row; listRow is its index in the list dataset.
    void rowChosen(int listRow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followListSource();
    void showField();
    void userChose(int row);
    int keyColumn() const;

    QComboBox *m_combo;
    QTableView *m_view;
    LookupListModel *m_model;
    FieldLink *m_link;
    QPointer<TDataSource> m_listSource;
    QString m_keyField;
    QString m_listField;
    QStringList m_titles;
    int m_dropDownWidth = 0;
    bool m_readOnly = false;
};
