// File error codes: the positive results of the record-file classes and of
// the lookups built on the registry.
//
// Every function of the common library returns 0 for success, one of these
// codes, or a negative HRESULT handed through from a service. Some callers add
// kFileCodeFacilityBits to a code before passing it on.
#pragma once

#include <cstdint>

inline constexpr int32_t QVARQ_OK = 0;
inline constexpr int32_t QVARQ_BADSEEK = 16012;           // bad seek
inline constexpr int32_t QVARQ_ENDOFFILE = 16021;         // beyond the end, or a short read
inline constexpr int32_t QVARQ_HARDIO = 16039;            // hardware input/output error
inline constexpr int32_t QVARQ_FILENOTFOUND = 16055;      // also: listed as created, now missing
inline constexpr int32_t QVARQ_BADPATH = 16063;           // bad path
inline constexpr int32_t QVARQ_TOOMANYOPENFILES = 16071;  // too many open files
inline constexpr int32_t QVARQ_ACCESSDENIED = 16080;      // access denied
inline constexpr int32_t QVARQ_READONLY = 16081;          // access denied, the file is read-only
inline constexpr int32_t QVARQ_INVALIDFILE = 16098;       // invalid file handle
inline constexpr int32_t QVARQ_DIRECTORYFULL = 16101;     // directory full
inline constexpr int32_t QVARQ_SHARINGVIOLATION = 16110;  // sharing violation
inline constexpr int32_t QVARQ_LOCKVIOLATION = 16128;     // lock violation
inline constexpr int32_t QVARQ_DISKFULL = 16136;          // disk full
inline constexpr int32_t QVARQ_GENERIC = 16144;  // any other failure, busy after all attempts
inline constexpr int32_t QVARQ_INVALIDREQUEST = 16179;  // empty path, unknown mode or position kind
inline constexpr int32_t QVARQ_REGISTRY = 16217;        // registry key or value cannot be read

inline constexpr uint32_t kFileCodeFacilityBits = 0x80040000u;
