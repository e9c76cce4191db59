/*
 * Adds nothing to TDBAdvMemo; the constructor only forwards the parent.
 */
#include "TDBMemo.h"

TDBMemo::TDBMemo(QWidget *parent) : TDBAdvMemo(parent) {}
