/// @file
/// CONNECT, the connection library: message links between the market-data
/// programs, over transport modules loaded at run time.
///
/// Client side: one Connection per link. connOpen chooses the transport by the
/// address ("host:port" is TCP through TCPLINK; an address starting with
/// `"\PIPE\"` in any case is a named pipe through PIPELINK), loads it by file name
/// and binds its six entry points by name. Messages travel in the framing of
/// zor/connframe.h; connReadMsg delivers one message per call, or, for a
/// message longer than the buffer, the first part with 234 and the rest over
/// the following calls (the last returning 0). One call never mixes two
/// messages.
///
/// Server side: ConnServer is the base of every transport server (TCPLinkServer,
/// PipeLinkServer). The transport accepts clients and gives each one a
/// ServerConnection with a thread of its own, whose serve():
///   1. calls handleClient(ServerConnection*) once, on the client's thread; the
///      handler may talk with the client (readMsg, writeMsg) for as long as it
///      likes;
///   2. when handleClient returns with the link still sound, the client joins
///      the server's broadcasts; the library then reads and discards what the
///      client sends until it closes the link or sends a malformed message;
///   3. drops the client and closes its link.
/// Outgoing data (broadcasts and writeMsg) is queued per client and written by
/// one I/O thread per server, so a slow client never holds up a broadcast or
/// the other clients. A client whose queue exceeds the limit (queueLimit,
/// default 64 MiB) is disconnected with one line on standard error naming it,
/// and so are the clients furthest behind while all queues together exceed
/// the total limit (totalQueueLimit). A server also limits the number of its
/// clients (maxClients) and the time one message may take to arrive
/// (frameTimeLimit); the receive buffer of a message grows with the bytes that
/// arrive, never with the length a peer announces.
///
/// Threads: connOpen/connClose on a Connection are not concurrent with other
/// calls on it; one thread may read while another writes. ConnServer's
/// broadcast, broadcastMsg, clientCount and the limits may be called from any
/// thread at any time.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "zor/ithread.h"

namespace zor {

/// Result codes of the library. Codes of the socket layer (errno numbers) are
/// passed up unchanged beside these.
enum : unsigned long {
  connOk = 0,
  connErrorInvalidHandle = 6,      ///< the link is not open
  connErrorInvalidParameter = 87,  ///< malformed address, message over the limit,
                                   ///< broadcast block that is not whole messages
  connErrorLinkClosed = 109,       ///< the peer closed the link (also inside a message)
  connErrorModuleNotFound = 126,   ///< the transport library cannot be loaded
  connErrorEntryNotFound = 127,    ///< the transport library lacks an entry point
  connErrorBadMessage = 230,       ///< a message announced a length over the limit;
                                   ///< the link has been closed
  connErrorMoreData = 234,         ///< the message goes on: call again for the rest
  connErrorUnknownHost = 11001,    ///< the host name resolves to no address
};

// --- Transports ------------------------------------------------------------

/// The six entry points of a transport module, bound by name from its shared
/// library (each returns 0 or an error number). read may return fewer bytes
/// than asked, 0 bytes meaning the peer closed; stop cancels calls blocked on
/// the handle from another thread.
struct ConnTransport {
  char code;                ///< transport code of ServerConnection: 'T' TCP, 'P' pipe
  const char* libraryName;  ///< file name the module was loaded from
  unsigned long (*open)(int* handle, const char* address);
  unsigned long (*read)(int handle, void* buffer, unsigned length, unsigned* got);
  unsigned long (*write)(int handle, const void* data, unsigned length, unsigned* sent);
  unsigned long (*setBlock)(int handle, int block);
  unsigned long (*close)(int handle);
  unsigned long (*stop)(int handle);
};

/// The transport for a transport code ('T' or 'P'), loaded on first use and kept
/// for the life of the process. On failure answers null and stores the reason
/// (connErrorInvalidParameter, connErrorModuleNotFound, connErrorEntryNotFound).
const ConnTransport* connTransport(char code, unsigned long* rc);
/// The transport code an address selects: 'P' for "\PIPE\..." (any case), else 'T'.
char connTransportCode(const char* address);

// --- Client side -----------------------------------------------------------

namespace connect_detail {
class MessageReader;
}  // namespace connect_detail

class Connection {
 public:
  Connection();   ///< unopened
  ~Connection();  ///< ends the link
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool isOpen() const { return m_transport != nullptr; }

 private:
  friend unsigned long connOpen(Connection&, const char*);
  friend void connClose(Connection&);
  friend unsigned long connWriteMsg(Connection&, const void*, unsigned long, unsigned long*);
  friend unsigned long connReadMsg(Connection&, void*, unsigned long, unsigned long*);
  friend void connStop(Connection&);

  const ConnTransport* m_transport = nullptr;
  int m_handle = -1;
  std::unique_ptr<zor::connect_detail::MessageReader> m_reader;
};

/// Opens the link to address ("host:port" or "\PIPE\name"). An open Connection
/// is closed first.
unsigned long connOpen(Connection& link, const char* address);
/// Closes the link; harmless on an unopened Connection.
void connClose(Connection& link);
/// Sends one message of length bytes (at most 16 MiB); *written gets the
/// number of message bytes sent.
unsigned long connWriteMsg(Connection& link, const void* data, unsigned long length, unsigned long* written);
/// Stores the next message (or the next part of a long one) in buffer; *got
/// gets its length. 234: the message goes on, call again. 109: the peer closed.
/// 230: the peer announced a message over 16 MiB; the link is closed.
unsigned long connReadMsg(Connection& link, void* buffer, unsigned long size, unsigned long* got);
/// From another thread: ends the read or write blocked on the link now (the
/// transport's stop; both directions are shut down). The blocked call returns
/// its failure and the link is dead from then on: its owner closes it. The
/// caller makes sure the owner does not open or close the link meanwhile.
/// Harmless on an unopened Connection.
void connStop(Connection& link);

// --- Server side -----------------------------------------------------------

class ServerConnection;

namespace connect_detail {
class ClientRegistry;
}  // namespace connect_detail

class ConnServer {
 public:
  ConnServer();

  /// Slot 1: runs one client; client is the ServerConnection*. Called once per
  /// accepted client on that client's own thread (see the top of this file).
  virtual void handleClient(void* client) = 0;
  /// Slot 2. Ends every client link that is left (closeClients).
  virtual ~ConnServer();
  /// Slot 3: makes acceptClients end; callable from any thread.
  virtual void stopAcceptClients() = 0;
  /// Slot 4: accepts clients until the state leaves 1.
  virtual void acceptClients() = 0;

  ConnServer(const ConnServer&) = delete;
  ConnServer& operator=(const ConnServer&) = delete;

  /// Called once on a thread of the owner's: sets the state to 1 and accepts
  /// clients until stopped. Answers 0; a server stopped before run() does not
  /// start accepting.
  unsigned long run();

  /// Both deliver data to the clients of this server, in the order of the calls;
  /// concurrent calls from several threads never interleave parts of messages.
  ///  - broadcastMsg: data is one message; each receiver gets it as one message.
  ///  - broadcast: data is a block of messages already framed (zor/connframe.h),
  ///    sent as it is; a block that is not whole messages is refused with 87
  ///    and nothing is sent. One call for many small messages is the cheap way.
  /// option chooses the receivers: 0 sends to every client that has joined the
  /// broadcasts; otherwise it is a client's clientId() and only that client
  /// receives the data, in order with the broadcasts (109 when it is gone).
  /// Both return once the data is queued; they never wait for a client.
  unsigned long broadcast(const void* data, unsigned long length, unsigned long option);
  unsigned long broadcastMsg(const void* data, unsigned long length, unsigned long option);

  /// State word: 0 built, 1 accepting, 2 stopped or failed (no way back to 1).
  long state() const { return m_state.load(); }
  /// Clients connected now (in handleClient or joined, not yet dropped).
  unsigned long clientCount() const;
  /// Clients that receive broadcasts now (handleClient has returned for them).
  unsigned long subscriberCount() const;
  /// Limit of bytes queued for one client; a client over it is disconnected.
  static constexpr unsigned long long defaultQueueLimit = 64ull * 1024 * 1024;
  void setQueueLimit(unsigned long long bytes);
  unsigned long long queueLimit() const;
  /// Limit of bytes queued for all clients of this server together (their
  /// own messages and the broadcasts not yet sent to every client). While it
  /// is exceeded the client furthest behind is disconnected, one line on
  /// standard error each. The default is defaultTotalQueueLimit() (512 MiB, or
  /// an eighth of the physical memory when that is less).
  static unsigned long long defaultTotalQueueLimit();
  void setTotalQueueLimit(unsigned long long bytes);
  unsigned long long totalQueueLimit() const;
  /// Most clients connected at once; one more is closed at once, with one
  /// (rate-limited) line on standard error.
  static constexpr unsigned long defaultMaxClients = 4096;
  void setMaxClients(unsigned long clients);
  unsigned long maxClients() const;
  /// Milliseconds a message may take from its first byte to its last (0: no
  /// limit); a client that is slower is disconnected with one line on standard
  /// error. A link that sends nothing is not limited. Applies to clients
  /// accepted after the call.
  static constexpr unsigned long defaultFrameTimeLimit = 30000;
  void setFrameTimeLimit(unsigned long milliseconds);
  unsigned long frameTimeLimit() const;
  // Milliseconds a client may take from connecting to its first whole
  // message (0, the default: no limit, for servers whose clients only
  // listen). With a limit set, a client that has sent no whole message yet
  // is idle, and when the server (or the client's host) has its maximum of
  // clients, the link idle longest is disconnected to make room for a new
  // client, which is refused only when no link is idle; one line on
  // standard error at most each second. Applies to clients accepted after
  // the call.
  void setIdleLimit(unsigned long milliseconds);
  unsigned long idleLimit() const;
  // Most clients connected at once from one host (0, the default: only
  // maxClients limits them). Applies to clients accepted after the call.
  void setMaxClientsPerPeer(unsigned long clients);
  unsigned long maxClientsPerPeer() const;

  // What the server holds now and whom it has cut so far, for an operator's
  // status view. Counters start at 0 with the server and only grow.
  struct Statistics {
    unsigned long clients = 0;                 // connected now
    unsigned long subscribers = 0;             // receiving broadcasts now
    unsigned long long queuedBytes = 0;        // held for clients: own queues and unsent broadcasts
    unsigned long long cutQueueLimit = 0;      // disconnected over their own queue limit
    unsigned long long cutTotalLimit = 0;      // disconnected while all queues were over the total limit
    unsigned long long cutFrameTime = 0;       // disconnected for a message slower than frameTimeLimit
    unsigned long long refusedMaxClients = 0;  // refused at the maximum of clients
  };
  Statistics statistics() const;

  /// Ends every client link, waits for their threads and refuses new clients.
  /// Call it (or multiServer::stopServers) before the object whose handleClient
  /// the clients run begins to be destroyed. Idempotent.
  void closeClients();

 protected:
  /// For transports: the state word (see state()).
  void setState(long state) { m_state.store(state); }

 private:
  friend class ServerConnection;
  std::atomic<long> m_state{0};
  std::unique_ptr<zor::connect_detail::ClientRegistry> m_clients;
};

/// The library's object for one accepted client. The transport builds it with
/// new, sets the stack size of its thread and calls start(); from then on the
/// server owns it and deletes it after serve() has ended. The handle belongs to
/// the ServerConnection from construction: it is closed when the client is
/// dropped. Construction throws IException when the server no longer takes
/// clients (closeClients); the handle is closed then too.
class ServerConnection : public IThread {
 public:
  /// transport: 'T' (84) for TCP with the socket as handle, 'P' for a pipe.
  ServerConnection(char transport, int handle, ConnServer* server);
  ~ServerConnection() override;

  /// Starts this object's thread on serve().
  void start();
  /// The client's life (see the top of this file); runs on this object's thread.
  void serve();

  /// For handleClient, on the client's thread: the next message from the
  /// client, with the rules of connReadMsg.
  unsigned long readMsg(void* buffer, unsigned long size, unsigned long* got);
  /// From any thread while the client is connected: one message to this client
  /// only, queued in order with the broadcasts.
  unsigned long writeMsg(const void* data, unsigned long length);
  /// For handleClient, on the client's thread: joins the server's broadcasts
  /// now rather than when handleClient returns. What handleClient writes from
  /// here on and the broadcasts then reach the client in the order they were
  /// queued, so a snapshot followed by updates leaves no update out.
  void joinBroadcasts();

  /// Number given by the server, never 0; the option of broadcast for this client.
  unsigned long clientId() const { return m_id; }
  /// Text naming the client in diagnostics ("127.0.0.1:40312", "pipe client 7").
  const std::string& peerName() const { return m_peerName; }
  ConnServer* server() const { return m_server; }
  char transport() const { return m_transport->code; }
  int handle() const { return m_handle; }

 private:
  const ConnTransport* m_transport;
  int m_handle;
  ConnServer* m_server;
  unsigned long m_id = 0;
  std::string m_peerName;
  std::unique_ptr<zor::connect_detail::MessageReader> m_reader;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::connClose;
using zor::Connection;
using zor::connErrorBadMessage;
using zor::connErrorEntryNotFound;
using zor::connErrorInvalidHandle;
using zor::connErrorInvalidParameter;
using zor::connErrorLinkClosed;
using zor::connErrorModuleNotFound;
using zor::connErrorMoreData;
using zor::connErrorUnknownHost;
using zor::connOk;
using zor::connOpen;
using zor::connReadMsg;
using zor::ConnServer;
using zor::connStop;
using zor::ConnTransport;
using zor::connTransport;
using zor::connTransportCode;
using zor::connWriteMsg;
using zor::ServerConnection;
#endif
