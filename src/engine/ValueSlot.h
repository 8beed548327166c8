#pragma once
// Record buffer slots are rewritten for every record a cursor fetches. A slot
// that already holds a value of the same type is overwritten in place: that
// spares a QVariant construction and destruction per field and record, which
// is most of the cost of running through a large view.
#include <QVariant>
#include <type_traits>

template <typename T>
inline void storeInSlot(QVariant &slot, const T &value)
{
    if (slot.metaType() != QMetaType::fromType<T>())
        slot = QVariant(value);
    else if constexpr (std::is_arithmetic_v<T>)
        // Numbers are kept inside the QVariant itself, never shared.
        *static_cast<T *>(const_cast<void *>(slot.constData())) = value;
    else
        *static_cast<T *>(slot.data()) = value;
}

inline void clearSlot(QVariant &slot)
{
    if (slot.metaType() != QMetaType())
        slot = QVariant();
}

// Reads a slot known to hold a double (the fast path of number fields).
inline bool slotHoldsDouble(const QVariant &slot) { return slot.metaType() == QMetaType::fromType<double>(); }
inline double slotDouble(const QVariant &slot) { return *static_cast<const double *>(slot.constData()); }
