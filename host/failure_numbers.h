#pragma once

// The numbers of the program's failures, shared by the host layers, which report the system's
// refusals with them, and by every stage, which raises them. Each has one German message text,
// in the failure table (base/failures.cc).

constexpr int kInvalidArgument = 5;       ///< a negative count, a position below 1, a short sample
constexpr int kOverflow = 6;              ///< a value beyond its range, or without a defined result
constexpr int kOutOfMemory = 7;           ///< no memory is left
constexpr int kDivisionByZero = 11;       ///< a value other than 0 divided by zero
constexpr int kOutOfTextSpace = 14;       ///< a text longer than a text can hold
constexpr int kBadFileNameOrNumber = 52;  ///< an empty name, a channel not open or out of range
constexpr int kFileNotFound = 53;         ///< a missing file opened for reading
constexpr int kBadFileMode = 54;          ///< an operation the channel's mode does not allow
constexpr int kFileAlreadyOpen = 55;      ///< an open channel opened again, or a conflicting open
constexpr int kDeviceError = 57;          ///< a disk or device failed otherwise
constexpr int kDiskFull = 61;             ///< the disk is full while writing
constexpr int kInputPastEnd = 62;         ///< reading past the end of a file or of the input
constexpr int kBadRecordNumber = 63;      ///< a byte position below 1
constexpr int kBadFileName = 64;          ///< a file name with a forbidden character
constexpr int kTooManyFiles = 67;         ///< no room for another open file
constexpr int kAccessDenied = 70;         ///< a sharing or lock conflict, a write-protected disk
constexpr int kDiskNotReady = 71;         ///< the drive is not ready
constexpr int kMediumError = 72;          ///< the drive reports a medium it does not recognise
constexpr int kFileAccessError = 75;      ///< any other refusal of the file system
constexpr int kPathNotFound = 76;         ///< a folder in a file name does not exist
