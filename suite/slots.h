// Placeholders for the method-table positions of a suite interface that this
// system never calls. Each one holds its position, so that the operations
// after it keep the slot numbers their callers use; called, it answers
// E_NOTIMPL. A stand-in service overrides only the operations it serves.
//
//   QV_SLOT_RESERVADO(09);   // virtual HRESULT Reservado09()
//
// Header-only.
#pragma once

#include "platform/error/hresult.h"

// The static_assert only makes a use end in a semicolon, like any member.
#define QV_SLOT_RESERVADO(n)       \
  virtual HRESULT Reservado##n() { \
    return E_NOTIMPL;              \
  }                                \
  static_assert(true)
