#pragma once

#include "platform/report/MemoryDataset.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

// Shared data of the report tests: a stock report over two regions (one
// page each), three shops and their suppliers.
namespace ReportFixture {

QLocale italian();

// The template of templates/stock.report, read from the test resources.
ReportTemplate stockTemplate();
// Region, Shop, ShopNotes, Code, Description, Delivered, Checked.
std::unique_ptr<MemoryDataset> stockRows();
// Shop, Supplier; linked to the rows by shop.
std::unique_ptr<MemoryDataset> stockSuppliers();
PreparedReport preparedStock();
// The same on another page.
PreparedReport preparedStock(const PageSetup &page);

// A template from inline text, its lines joined with line breaks.
ReportTemplate templateOf(const QStringList &lines);

// The texts of a page, in the order they were put on it.
QStringList pageTexts(const PreparedReport &report, int page);
// Where the first text primitive holding exactly `text` is; page -1 when
// there is none.
PreparedReport::Position locate(const PreparedReport &report, const QString &text);
PagePrimitive primitiveAt(const PreparedReport &report, PreparedReport::Position position);

QString sourcePath(const QString &relative);
QByteArray readFile(const QString &path);
// Runs a tool (of poppler-utils) and returns what it printed; stops the
// test program when the tool is not installed.
QString runTool(const QString &program, const QStringList &arguments);

// The size of each page of a PDF file, in millimetres.
QList<QSizeF> pdfPageSizes(const QString &path);
// Where a word of the first page starts, in millimetres from the page's
// top left corner; (-1, -1) when the page does not hold it.
QPointF pdfWordTopLeft(const QString &path, const QString &word);

} // namespace ReportFixture
