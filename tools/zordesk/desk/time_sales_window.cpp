// The time-and-sales window (type 10): every trade of one instrument, newest
// first, with the day's volume in the title. Keys: "Hapl", "SecurityNumber",
// "ExpiryCode", "Strike". The trades come from the market session's tick
// request: all of the day when the window opens, then the new ones whenever
// the feed brings a change of the instrument and every refresh interval
// besides. While the session is down the trades are grey and the title says
// "(veraltet)".
#include <cmath>
#include <cstdio>

#include "desk/stale_marker.h"
#include "desk/window_kinds.h"
#include "views/time_sales_view.h"

namespace {

std::string keyText(const TradeKey& key) {
  return std::to_string(key.hapl) + ":" + std::to_string(key.securityNumber) + ":" +
         std::to_string(key.expiryCode) + ":" + std::to_string(key.strike);
}

class TimeSalesWindow : public DeskWindow {
 public:
  TimeSalesWindow(const DeskContext& desk, const char* appName, const TradeKey& key)
      : DeskWindow(&desk.frame, timeSalesType, appName),
        m_session(desk.data.session),
        m_quotes(desk.data.quotes),
        m_view(nextDeskWindowId(), this, desk.data.session.trades(), desk.data.quotes, key,
               [&session = desk.data.session, key] { session.refreshTrades(key); }),
        m_staleMarker(*this, desk.data.session.link(), [this](bool stale) {
          m_stale = stale;
          m_view.setStale(stale);
          updateTitle();
        }) {
    setClient(&m_view.table());
    m_view.setReloaded([this] { updateTitle(); });
    m_session.requestVenue(key.hapl);  // the symbol for the title
    m_session.watchTrades(key);
    updateTitle();
  }
  ~TimeSalesWindow() override { m_session.unwatchTrades(m_view.key()); }
  bTable* table() override { return &m_view.table(); }
  std::string contentsText() const override {
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.0f", static_cast<double>(m_view.dayVolume()));
    return "time and sales " + keyText(m_view.key()) + " trades " + std::to_string(m_view.tradeCount()) +
           " volume " + volume;
  }

 protected:
  void saveSettings(Profile& profile) override {
    const TradeKey& key = m_view.key();
    profile.addOrReplaceElementWithKey("Hapl", key.hapl);
    profile.addOrReplaceElementWithKey("SecurityNumber", key.securityNumber);
    profile.addOrReplaceElementWithKey("ExpiryCode", key.expiryCode);
    profile.addOrReplaceElementWithKey("Strike", key.strike);
  }

 private:
  void updateTitle() {
    const TradeKey& key = m_view.key();
    long row = m_quotes.rowOf(key.hapl, key.securityNumber, key.expiryCode, key.strike);
    std::string symbol = row > 0 ? m_quotes.text(key.hapl, row, dcSymbol).c_str() : "";
    if (symbol.empty()) symbol = std::to_string(key.securityNumber);
    std::string title = "Umsätze " + symbol + " " + HaPlId(key.hapl).asString(-3).c_str();
    if (m_view.tradeCount() > 0) {
      char volume[48];
      std::snprintf(volume, sizeof volume, " – Volumen %.0f", static_cast<double>(m_view.dayVolume()));
      title += volume;
    }
    if (m_stale) title += " (veraltet)";
    setTitleText(title.c_str());
  }

  MarketSession& m_session;
  QuoteStore& m_quotes;
  TimeSalesView m_view;
  bool m_stale = false;
  StaleMarker m_staleMarker;  // last: marks from the start, stops before the rest goes
};

}  // namespace

DeskWindow* makeTimeSalesWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile) {
  TradeKey key{savedNumber(profile, "Hapl", settings.hapl),
               savedNumber(profile, "SecurityNumber", settings.securityNumber),
               savedNumber(profile, "ExpiryCode", settings.expiryCode),
               savedNumber(profile, "Strike", settings.strike)};
  return new TimeSalesWindow(desk, appName, key);
}
