// Failures. An operation that can fail throws GameError with the failure's number; a guarded
// operation catches it at its resume point and shows its own message; any other failure reaches
// the general handler, which shows "Error" and the number and ends the program.
#pragma once

namespace korvane {

enum ErrorNumber : int {
    kErrorInvalidArgument = 5,
    kErrorOverflow = 6,
    kErrorOutOfMemory = 7,
    kErrorDivisionByZero = 11,
    kErrorBadFileNumber = 52,
    kErrorFileNotFound = 53,
    kErrorBadFileMode = 54,
    kErrorFileAlreadyOpen = 55,
    kErrorDeviceIo = 57,
    kErrorDiskFull = 61,
    kErrorPastEndOfFile = 62,
    kErrorBadRecordNumber = 63,
    kErrorBadFileName = 64,
    kErrorTooManyFiles = 67,
    kErrorDeviceUnavailable = 68,
    kErrorPermissionDenied = 70,
    kErrorDiskNotReady = 71,
    kErrorDiskMedia = 72,
    kErrorPathAccess = 75,
    kErrorPathNotFound = 76,
};

struct GameError {
    int number = kErrorInvalidArgument;
};

}  // namespace korvane
