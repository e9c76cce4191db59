#pragma once

#include "platform/ui/TForm.h"

namespace Ui {
class TFormInfo;
}

// The information dialog: the program's version, the latest one the update
// check found, this computer's identifier, and links to the maker's site and
// to the documents delivered with the program. Created once, filled anew at
// every showing.
class TFormInfo : public TForm
{
    Q_OBJECT
public:
    explicit TFormInfo(QObject *owner = nullptr);
    ~TFormInfo() override;

public slots:
    // The documents are named by their bare file name and lie beside the
    // program; any other target is an address, opened as it is.
    void HTMLCredit1AnchorClick(const QString &Anchor);

protected:
    void FormShow() override;

private:
    void buildWidgets();

    Ui::TFormInfo *ui;
};

extern TFormInfo *FormInfo;
