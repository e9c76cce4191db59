#pragma once

#include "platform/report/PagePrimitive.h"

#include <QList>

struct PreparedPage
{
    QList<PagePrimitive> primitives;

    bool operator==(const PreparedPage &other) const = default;
};
