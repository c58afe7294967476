/*
 * Maps the converter's failure numbers to short English phrases, and joins such a phrase to a
 * file's name for a message. The phrases start in lower case and have no full stop, so they can
 * follow a colon.
 */
#include "companion/failure_texts.h"

#include "host/failure_numbers.h"

namespace companion {

// The view returned is of a string literal, so it stays valid for the whole run and needs no copy.
std::string_view EnglishFailureText(int number) {
  switch (number) {
    case kInvalidArgument:
      return "invalid argument";
    case kOverflow:
      return "a number out of range";
    case kOutOfMemory:
      return "out of memory";
    case kDivisionByZero:
      return "division by zero";
    case kOutOfTextSpace:
      return "a line too long";
    case kBadFileNameOrNumber:
      return "bad file name";
    case kFileNotFound:
      return "no such file";
    case kBadFileMode:
      return "not readable that way";
    case kFileAlreadyOpen:
      return "already open";
    case kDeviceError:
      return "input/output error";
    case kDiskFull:
      return "disk full";
    case kInputPastEnd:
      return "ends too early";
    case kBadRecordNumber:
      return "bad position";
    case kBadFileName:
      return "bad file name";
    case kTooManyFiles:
      return "too many open files";
    case kAccessDenied:
      return "permission denied";
    case kDiskNotReady:
      return "drive not ready";
    case kMediumError:
      return "unreadable medium";
    case kFileAccessError:
      return "cannot be opened";
    case kPathNotFound:
      return "no such folder";
    // A number without a case still gets a text, so a message never ends at its colon.
    default:
      return "failed";
  }
}

// The path \"A.LWM\" with kDiskFull gives \"A.LWM: disk full\".
std::string FailureAbout(std::string_view path, int number) {
  std::string text(path);
  text += ": ";
  text += EnglishFailureText(number);
  return text;
}

}  // namespace companion
