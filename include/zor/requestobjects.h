/// @file
/// The request objects: one request to the market-data server and its decoded
/// reply. Building an object composes the request message at once (header and
/// text, numbered with the library-wide transaction number) and creates an
/// event semaphore the application may wait on. Sending, receiving, matching
/// replies and posting the semaphore are the application's business: it hands
/// the reply's payload (the reply without its 12-byte header) to setBuffer and
/// calls decodeData once, which fills the subclass's members.
///
/// Decoded blocks (zor/requestblocks.h) belong to the application, which
/// releases them with free; the destructors leave them alone (except
/// RequestIDNDDEObject, zor/idndde.h). The same holds for the news page text.
///
/// Every decoder checks the counts and lengths of the payload against its
/// size: a payload shorter than it claims sets the error invalidData (13),
/// the whole entries are decoded and nothing past the payload is read; a news
/// text running past the payload is cut at its end.
///
/// One object is used by one thread at a time, apart from the event semaphore
/// (posted by the thread that receives the reply). tacOffset() is thread-safe.
#pragma once

#include <atomic>

#include "zor/istring.h"
#include "zor/requestblocks.h"
#include "zor/semaphores.h"

namespace zor {

class RequestObject {
 public:
  static constexpr unsigned long bufferSize = 65535;
  static constexpr unsigned long headerSize = 12;
  static constexpr short messageKind = 4;
  /// Error codes besides the semaphore's: no memory, a payload shorter than its
  /// counts, a request text too long for the message buffer.
  static constexpr unsigned long notEnoughMemory = 8;
  static constexpr unsigned long invalidData = 13;
  static constexpr unsigned long bufferOverflow = 111;

  RequestObject(short type, IString text);
  virtual ~RequestObject();
  RequestObject(const RequestObject&) = delete;
  RequestObject& operator=(const RequestObject&) = delete;

  /// Advances the library-wide transaction counter and returns the new value
  /// (the first request of the process gets 1).
  static long tacOffset();

  /// Replaces the buffer by a copy of size bytes of data (the reply payload).
  void setBuffer(void* data, unsigned long size);
  void setError(unsigned long error) { m_error = error; }
  unsigned long getError() const { return m_error; }
  virtual void decodeData() = 0;

  /// The request message, after setBuffer the reply payload.
  void* buffer() const { return m_buffer; }
  unsigned long size() const { return m_size; }
  long transactionNumber() const { return m_header.transaction; }
  short type() const { return m_header.type; }
  HEV eventSem() const { return m_event; }

 protected:
  RequestHeader m_header{};
  void* m_buffer = nullptr;
  unsigned long m_size = 0;
  unsigned long m_error = 0;
  HEV m_event = nullptr;

 private:
  static std::atomic<long> m_tacOffset;
};

/// Stock list: the quote block of ExtKurs records.
class RequestKursObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  KursBlock* kursBlock() const { return m_kursBlock; }

 protected:
  KursBlock* m_kursBlock = nullptr;
};

/// Stock list of one venue.
class RequestHaplObject : public RequestKursObject {
 public:
  RequestHaplObject(short type, IString text, long hapl) : RequestKursObject(type, text), m_hapl(hapl) {}
  long hapl() const { return m_hapl; }

 protected:
  long m_hapl;
};

/// Number of stocks of one venue.
class RequestCountHaplObject : public RequestHaplObject {
 public:
  using RequestHaplObject::RequestHaplObject;
  void decodeData() override;
  long count() const { return m_count; }

 private:
  long m_count = 0;
};

/// Ticks of one security: the tick block, a copy of the reply.
class RequestTickObject : public RequestHaplObject {
 public:
  using RequestHaplObject::RequestHaplObject;
  void decodeData() override;
  TickBlock* tickBlock() const { return m_tickBlock; }

 private:
  TickBlock* m_tickBlock = nullptr;
};

/// A count.
class RequestCountObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  long count() const { return m_count; }

 private:
  long m_count = 0;
};

/// Master data: entries of 62 bytes.
class RequestStammObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  StammBlock* stammBlock() const { return m_stammBlock; }

 protected:
  StammBlock* m_stammBlock = nullptr;
};

/// Symbol search: master data in entries of 64 bytes.
class RequestSymbolObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  StammBlock* stammBlock() const { return m_stammBlock; }

 private:
  StammBlock* m_stammBlock = nullptr;
};

/// Headlines up to a highest page number.
class RequestHeadlinesObject : public RequestObject {
 public:
  RequestHeadlinesObject(short type, IString text, long highestPage)
      : RequestObject(type, text), m_highestPage(highestPage) {}
  void decodeData() override;
  long highestPage() const { return m_highestPage; }
  HeadLineBlock* headLineBlock() const { return m_headLineBlock; }

 private:
  long m_highestPage;
  HeadLineBlock* m_headLineBlock = nullptr;
};

/// One news page: its text from behind the title line (malloc'd, NUL-terminated).
class RequestNewsPageObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  char* pageText() const { return m_pageText; }
  long pageNo() const { return m_pageNo; }

 private:
  char* m_pageText = nullptr;
  long m_pageNo = 0;
};

/// Page titles: a page block with titles only.
class RequestTitlesObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  PageBlock* pageBlock() const { return m_pageBlock; }
  long blockSize() const { return m_blockSize; }

 private:
  PageBlock* m_pageBlock = nullptr;
  long m_blockSize = 0;
};

/// Page titles with their text behind a tab.
class RequestFullTitlesObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override;
  PageBlock* pageBlock() const { return m_pageBlock; }
  long blockSize() const { return m_blockSize; }

 private:
  PageBlock* m_pageBlock = nullptr;
  long m_blockSize = 0;
};

/// A plot request: the reply is not decoded.
class RequestOrbiPlotObject : public RequestObject {
 public:
  using RequestObject::RequestObject;
  void decodeData() override {}
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::RequestCountHaplObject;
using zor::RequestCountObject;
using zor::RequestFullTitlesObject;
using zor::RequestHaplObject;
using zor::RequestHeadlinesObject;
using zor::RequestKursObject;
using zor::RequestNewsPageObject;
using zor::RequestObject;
using zor::RequestOrbiPlotObject;
using zor::RequestStammObject;
using zor::RequestSymbolObject;
using zor::RequestTickObject;
using zor::RequestTitlesObject;
#endif
