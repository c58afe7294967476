#include "base/failures.h"

void Fail(int number) {
  throw Failure{number};
}

std::string_view FailureText(int number) {
  switch (number) {
    case 5:
      return "Funktionsaufruf unzulässig";
    case 6:
      return "Überlauf";
    case 7:
      return "Nicht genügend Speicher";
    case 11:
      return "Division durch Null";
    case 14:
      return "Speicher für Zeichenfolge nicht ausreichend";
    case 52:
      return "Dateiname oder -nummer falsch";
    case 53:
      return "Datei nicht gefunden";
    case 54:
      return "Dateizugriffsmodus falsch";
    case 55:
      return "Datei bereits geöffnet";
    case 57:
      return "Geräte-E/A-Fehler";
    case 61:
      return "Diskette/Festplatte voll";
    case 62:
      return "Eingabe über das Ende der Datei hinaus";
    case 63:
      return "Datensatznummer falsch";
    case 64:
      return "Dateiname falsch";
    case 67:
      return "Zu viele Dateien";
    case 70:
      return "Zugriff verweigert";
    case 71:
      return "Diskette nicht bereit";
    case 72:
      return "Datenträgerfehler";
    case 75:
      return "Pfad/Datei-Zugriffsfehler";
    case 76:
      return "Pfad nicht gefunden";
    default:
      return "Unbekannter Fehler";
  }
}
