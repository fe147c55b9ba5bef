// MarketServer: one listening port of the simulator, a TCPLinkServer whose
// handleClient serves one client link for its whole life on that client's
// thread (64 KiB stack: large work lives on the heap).
//
// Every port answers the text queries "QUERY CLIENTDATA_PORT" and "QUERY
// CLIENTREQUEST_PORT" with the announced port number, "QUERY STATUS" with
// the report of the announced ServerStatus (server_status.h), and the identification
// (type 100) with a 64-byte answer whose text at offset 12 is "0", or "2"
// for a request link without a waiting data link. What an identified link is
// depends on the port: the data port makes it a data link, the request port
// a request link, and the control port the data link when no data link of
// its client waits, else that data link's request link (for clients that
// reach every link through the control port with the "host:port" address).
// A data link then only receives. Every message of a request link is
// answered on its data link by the RequestHandler's rules (one too short for
// a header gets no answer). Before identification a message that is not a
// request header is taken as a query, and requests are ignored. Messages over
// maxMessage bytes are ignored; a request link whose data link has gone is
// left alone until it closes. Links that never speak cannot lock the ports
// (idleLimit, clientsPerHost).
#pragma once

#include <atomic>

#include "link_table.h"
#include "request_handler.h"
#include "server_status.h"
#include "zor/tcplink.h"

namespace marketd {

class MarketServer : public TCPLinkServer {
 public:
  enum class Role { control, data, request };

  MarketServer(long port, Role role, LinkTable& links, RequestHandler& handler);
  ~MarketServer() override;

  void handleClient(void* client) override;

  // The ports the queries announce; set once all servers listen.
  static void announce(long dataPort, long requestPort);
  // The status that "QUERY STATUS" reports and that counts the requests
  // answered; null (the default) answers the empty text. It must outlive
  // every server.
  static void announceStatus(ServerStatus* status);

  static constexpr unsigned long maxMessage = 1024 * 1024;
  // A link must send its first message within idleLimit ms; one host may
  // hold at most clientsPerHost links; at either limit (or the server's)
  // the link idle longest makes room for a new one.
  static constexpr unsigned long idleLimit = 10000;
  static constexpr unsigned long clientsPerHost = 2048;

 private:
  Role m_role;
  LinkTable& m_links;
  RequestHandler& m_handler;
};

}  // namespace marketd
