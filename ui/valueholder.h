// SPDX-License-Identifier: MIT
// valueholder.h: position holders refuse a value outside their range instead of clamping it.
#pragma once

#include <QAbstractSlider>

#include <stdexcept>

namespace brumlo {

struct RefusedAssignment : std::range_error
{
    using std::range_error::range_error;
};

// Assigns the value, which runs the holder's change handlers before returning when the value changes.
inline void setHolderValue(QAbstractSlider &holder, int value)
{
    if (value < holder.minimum() || value > holder.maximum())
        throw RefusedAssignment("value outside the holder's range");
    holder.setValue(value);
}

} // namespace brumlo
