#pragma once

#include "platform/ui/TDBAdvGrid.h"

// The grid row (from 1) whose first data column shows `code`, -1 when none.
inline int gridRowOf(TDBAdvGrid *grid, const QString &code)
{
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->cells(1, r) == code)
            return r;
    }
    return -1;
}
