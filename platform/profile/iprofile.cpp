// IProfile over ProfileStore (see zor/iprofile.h).
#include "zor/iprofile.h"

#include <cerrno>

#include "zor/iexception.h"
#include "zor/profile_store.h"

namespace zor {

namespace {

// Because this never returns, a caller can dereference its optional right after the `if (!value)`
// check.
[[noreturn]] void notFound(const std::string& what) {
  throw IException((what + " not found").c_str(), ENOENT, "INotFound");
}

}  // namespace

IProfile::IProfile(const char* fileName)
    : m_store(std::make_unique<zor::ProfileStore>(fileName ? fileName : "")) {}

// The copy opens its own store on the same path, so the two share neither mutex nor per-store
// cache. The store's constructor checks the path and its directory again, so copying can throw.
IProfile::IProfile(const IProfile& other)
    : m_store(std::make_unique<zor::ProfileStore>(other.m_store->path())),
      m_defaultApplication(other.m_defaultApplication) {}

IProfile& IProfile::operator=(const IProfile& other) {
  if (this != &other) {
    // The new store is built before the old one is released, so if its constructor throws, this
    // profile keeps the store it had.
    m_store = std::make_unique<zor::ProfileStore>(other.m_store->path());
    m_defaultApplication = other.m_defaultApplication;
  }
  return *this;
}

IProfile::~IProfile() = default;

IString IProfile::name() const { return IString(m_store->path()); }

// Only a null name falls back to the default; an empty string is passed on as a name of its own.
std::string IProfile::application(const char* app) const {
  if (app) return app;
  if (m_defaultApplication.empty())
    throw IException("no application name and no default application", EINVAL, "IInvalidRequest");
  return m_defaultApplication;
}

IString IProfile::elementWithKey(const char* key, const char* app) const {
  std::string appName = application(app);
  auto value = m_store->readString(appName, key ? key : "");
  if (!value) notFound("key '" + std::string(key ? key : "") + "' of application '" + appName + "'");
  return IString(std::move(*value));
}

long IProfile::integerWithKey(const char* key, const char* app) const {
  std::string appName = application(app);
  // The store converts with strtol in base 10, so "12px" reads as 12 and "abc" as 0; only a
  // missing key raises.
  auto value = m_store->readInteger(appName, key ? key : "");
  if (!value) notFound("key '" + std::string(key ? key : "") + "' of application '" + appName + "'");
  return *value;
}

bool IProfile::containsApplication(const char* app) const {
  return m_store->containsApplication(application(app));
}

bool IProfile::containsKeyWithApplication(const char* key, const char* app) const {
  return m_store->readString(application(app), key ? key : "").has_value();
}

unsigned long IProfile::numberOfApplications() const { return m_store->applications().size(); }

unsigned long IProfile::numberOfKeys(const char* app) const { return m_store->keys(application(app)).size(); }

// With a batch open on this file in the calling thread, the change is only recorded there until
// commit. Otherwise the file is rewritten at once, unless the key already holds this value.
IProfile& IProfile::addOrReplaceElementWithKey(const char* key, const IString& value, const char* app) {
  m_store->writeString(application(app), key ? key : "", value.str());
  return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* key, long value, const char* app) {
  m_store->writeInteger(application(app), key ? key : "", value);
  return *this;
}

IProfile& IProfile::deleteElementWithKey(const char* key, const char* app) {
  std::string appName = application(app);
  // The store's deleteKey returns nothing and ignores a missing key, so absence has to be detected
  // here first.
  if (!m_store->readString(appName, key ? key : ""))
    notFound("key '" + std::string(key ? key : "") + "' of application '" + appName + "'");
  m_store->deleteKey(appName, key ? key : "");
  return *this;
}

IProfile& IProfile::deleteElementWithApplication(const char* app) {
  std::string appName = application(app);
  if (!m_store->containsApplication(appName)) notFound("application '" + appName + "'");
  m_store->deleteApplication(appName);
  return *this;
}

IProfile& IProfile::setDefaultApplicationName(const char* app) {
  // Null clears the default, after which calls that pass no application raise IInvalidRequest.
  m_defaultApplication = app ? app : "";
  return *this;
}

IString IProfile::defaultApplicationName() const { return IString(m_defaultApplication); }

// A null app makes the cursor walk application names; it does not select the default application
// as it does elsewhere.
IProfile::Cursor::Cursor(const IProfile& profile, const char* app)
    : m_profile(profile), m_keysOfApplication(app != nullptr), m_application(app ? app : "") {}

bool IProfile::Cursor::setToFirst() {
  // The names are a snapshot, so later additions or deletions show up only after another
  // setToFirst.
  m_names = m_keysOfApplication ? m_profile.m_store->keys(m_application) : m_profile.m_store->applications();
  m_position = 0;
  return isValid();
}

bool IProfile::Cursor::setToNext() {
  if (isValid()) ++m_position;
  return isValid();
}

// The name comes from the cursor's own snapshot, not from this profile's store, so it may have
// been deleted since.
IString IProfile::applicationOrKeyAt(const Cursor& cursor) const {
  if (!cursor.isValid()) throw IException("cursor is not valid", EINVAL, "ICursorInvalid");
  return IString(cursor.m_names[cursor.m_position]);
}

}  // namespace zor
