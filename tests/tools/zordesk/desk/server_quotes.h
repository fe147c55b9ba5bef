// What marketd holds now for the first rows of a venue, in the desktop
// report's form ("hapl security/expiry/strike" -> "last <text> time <text>"),
// for the tests that compare the running desktop with its server.
#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "zor/cp850.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

inline std::map<std::string, std::string> serverQuotes(TesselClient& client, long hapl, long rows) {
  std::map<std::string, std::string> out;
  std::optional<TesselBlock> payload = client.requestStocks(hapl, 0, 0, 0, rows);
  if (!payload) return out;
  long count = zor::tessel::stockListCount(payload->data(), payload->size());
  for (long i = 0; i < count; ++i) {
    TKR record;
    std::memcpy(
        &record,
        payload->data() + zor::tessel::stockListHeadSize + static_cast<std::size_t>(i) * sizeof record,
        sizeof record);
    ExtKurs extKurs;
    TKR2EK(&record, &extKurs);
    KursStammClass quote(&extKurs);
    std::ostringstream key;
    key << hapl << " " << extKurs.kurs.securityNumber << "/" << extKurs.kurs.expiryCode << "/"
        << extKurs.kurs.strike;
    out[key.str()] = std::string("last ") + cp850ToUtf8(quote.asString(kvLast, -1)).c_str() + " time " +
                     cp850ToUtf8(quote.asString(kvTime, -1)).c_str();
  }
  return out;
}

// The same over a session of its own to host (empty when it cannot connect).
inline std::map<std::string, std::string> serverQuotes(const std::string& host, long hapl, long rows) {
  TesselClient client(78);
  if (client.connect(host.c_str()) != 0) return {};
  std::map<std::string, std::string> out = serverQuotes(client, hapl, rows);
  client.disconnect();
  return out;
}
