/*
 * Raises failures as C++ exceptions and gives their German message texts. Fail throws a Failure
 * that carries just the number, and FailureText turns such a number into a text through one switch
 * over the named constants. The returned views point to string literals, so they stay valid for
 * the whole run.
 */
#include "base/failures.h"

void Fail(int number) {
  // Throwing runs the destructors on the way to the handler and keeps the promise that Fail does
  // not return.
  throw Failure{number};
}

std::string_view FailureText(int number) {
  switch (number) {
    case kInvalidArgument:
      return "Funktionsaufruf unzulässig";
    case kOverflow:
      return "Überlauf";
    case kOutOfMemory:
      return "Nicht genügend Speicher";
    case kDivisionByZero:
      return "Division durch Null";
    case kOutOfTextSpace:
      return "Speicher für Zeichenfolge nicht ausreichend";
    case kBadFileNameOrNumber:
      return "Dateiname oder -nummer falsch";
    case kFileNotFound:
      return "Datei nicht gefunden";
    case kBadFileMode:
      return "Dateizugriffsmodus falsch";
    case kFileAlreadyOpen:
      return "Datei bereits geöffnet";
    case kDeviceError:
      return "Geräte-E/A-Fehler";
    case kDiskFull:
      return "Diskette/Festplatte voll";
    case kInputPastEnd:
      return "Eingabe über das Ende der Datei hinaus";
    case kBadRecordNumber:
      return "Datensatznummer falsch";
    case kBadFileName:
      return "Dateiname falsch";
    case kTooManyFiles:
      return "Zu viele Dateien";
    case kAccessDenied:
      return "Zugriff verweigert";
    case kDiskNotReady:
      return "Diskette nicht bereit";
    case kMediumError:
      return "Datenträgerfehler";
    case kFileAccessError:
      return "Pfad/Datei-Zugriffsfehler";
    case kPathNotFound:
      return "Pfad nicht gefunden";
    default:
      // A number without a case above still gets a text.
      return "Unbekannter Fehler";
  }
}
