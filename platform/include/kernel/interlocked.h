// Interlocked operations: atomic, sequentially consistent operations on aligned LONG values
// and pointers, each returning what the platform returns.
#pragma once

#include "base/types.h"

// Returns the incremented value.
inline LONG InterlockedIncrement(LONG volatile* addend)
{
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

// Returns the decremented value.
inline LONG InterlockedDecrement(LONG volatile* addend)
{
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

// Returns the value before the exchange.
inline LONG InterlockedExchange(LONG volatile* target, LONG value)
{
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

// Returns the value before the addition.
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value)
{
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}

// Stores exchange when *destination equals comparand; returns the value found.
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand)
{
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand)
{
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
