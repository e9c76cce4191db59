#pragma once

#include "TDBAdvMemo.h"

// The plain data-aware memo: the same control, captioned by a label of its
// own on the window rather than a built-in one.
class TDBMemo : public TDBAdvMemo
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
};
