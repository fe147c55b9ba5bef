// sessionReason: the German texts of the session's result codes.
#include "links/session_reason.h"

#include <cerrno>

#include "zor/connect.h"
#include "zor/tesselclient.h"

namespace {

// Turns a result code into a German phrase with its number. Codes of the client session, the
// connection library and errno share one switch, so their values must all differ or it does not
// compile. sessionReason() calls germanText() and puts the text together.
const char* germanText(unsigned long code) {
  switch (code) {
    case TesselClient::errorTimeout:
    // The client's own time-out and the socket's read the same to the user; only the number in
    // brackets tells them apart.
    case ETIMEDOUT:
      return "Zeitüberschreitung";
    case TesselClient::errorInterrupted:
      return "abgebrochen";
    case TesselClient::errorMalformedReply:
      return "fehlerhafte Antwort";
    case TesselClient::errorNoMemory:
    case ENOMEM:
      return "nicht genug Speicher";
    case connErrorInvalidHandle:
      return "nicht verbunden";
    case connErrorInvalidParameter:
      return "ungültige Adresse oder Angabe";
    case connErrorLinkClosed:
      return "Verbindung vom Server geschlossen";
    case connErrorBadMessage:
      return "Nachricht zu lang, Verbindung geschlossen";
    case connErrorMoreData:
      return "Nachricht länger als erwartet";
    case connErrorModuleNotFound:
      return "Transportmodul nicht gefunden";
    case connErrorEntryNotFound:
      return "Einsprungpunkt des Transportmoduls fehlt";
    case ECONNREFUSED:
      return "Verbindung abgelehnt";
    case ECONNRESET:
    case EPIPE:
      return "Verbindung vom Server getrennt";
    case ECONNABORTED:
      return "Verbindung abgebrochen";
    case EHOSTUNREACH:
      return "Rechner nicht erreichbar";
    case ENETUNREACH:
      return "Netz nicht erreichbar";
    case ENETDOWN:
      return "Netz nicht verfügbar";
    case EADDRNOTAVAIL:
      return "Adresse nicht verfügbar";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    default:
      // Null marks a code without a text; sessionReason() must test for it before building the
      // string.
      return nullptr;
  }
}

}  // namespace

std::string sessionReason(unsigned long code) {
  const char* text = germanText(code);
  // An unlisted code still yields "Fehler" and its number.
  return std::string(text ? text : "Fehler") + " (" + std::to_string(code) + ")";
}
