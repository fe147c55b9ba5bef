// Profile over IProfile, with the actual-element cache and the three failure
// behaviours (see zor/profile.h).
#include "zor/profile.h"

#include <cstdio>

namespace zor {

namespace {

// Carried by the InvalidProfileException that both iprofile overloads throw while no IProfile is
// open.
const char* const nullProfileText = "NULL-Profile";

// Whether text matches pattern, "*" matching any run of characters and "?"
// any single one.
bool matches(const char* pattern, const char* text) {
  // The last "*" seen and the text position where its run currently ends; a later mismatch returns
  // here instead of failing. Pattern "a*c" on "abcc": the run starts empty before "bcc", grows to
  // "b" and then to "bc", and the final "c" matches.
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*text) {
    if (*pattern == '*') {
      starPattern = pattern++;
      starText = text;
    } else if (*pattern == '?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (starPattern) {
      // Lets the star swallow one more character and retries the rest of the pattern behind it.
      // Earlier stars need no second look, since the latest one can absorb whatever they could.
      pattern = starPattern + 1;
      text = ++starText;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The text is used up, so the match holds only if nothing but stars was left of the pattern.
  return *pattern == '\0';
}

// Copies an IProfile without letting an IException out: on failure the result is null and
// lastError holds the error id. messageFormat must take a %s and then a %X, in that order.
std::unique_ptr<IProfile> openProfile(const IProfile& other, const char* messageFormat,
                                      unsigned long& lastError) {
  try {
    return std::make_unique<IProfile>(other);
  } catch (const IException& exception) {
    lastError = exception.errorId();
    std::fprintf(stderr, messageFormat, exception.text(), static_cast<unsigned>(exception.errorId()));
    return nullptr;
  }
}

}  // namespace

Profile::Profile() = default;

// A failed open does not throw: the object is left without a profile and keeps the error id in
// m_lastError.
Profile::Profile(const char* fileName) {
  try {
    m_profile = std::make_unique<IProfile>(fileName);
  } catch (const IException& exception) {
    m_lastError = exception.errorId();
    std::fprintf(stderr, "Profile::Profile, Exc: %s,id: %X\n", exception.text(),
                 static_cast<unsigned>(exception.errorId()));
  }
}

// The cached element is not copied, so the copy asks its own profile on its first read. The
// source's error id is taken over first and is overwritten if opening the copy fails.
Profile::Profile(const Profile& other) : m_lastError(other.m_lastError) {
  if (other.m_profile)
    m_profile = openProfile(*other.m_profile, "Profile::Profile, Exc: %s,id: %X\n", m_lastError);
}

Profile& Profile::operator=(const Profile& other) {
  // Without this test a self-assignment would destroy the very profile it is about to copy.
  if (this == &other) return *this;
  m_profile.reset();
  // Dropped together with the profile: an element exists only while a profile is open, which the
  // getToken functions rely on when they test m_element.
  m_element.reset();
  m_lastError = other.m_lastError;
  if (other.m_profile)
    m_profile = openProfile(*other.m_profile, "Profile::operator =, Exc: %s, id: %X\n", m_lastError);
  return *this;
}

Profile::~Profile() = default;

IProfile& Profile::iprofile() {
  if (!m_profile) throw InvalidProfileException(nullProfileText);
  return *m_profile;
}

const IProfile& Profile::iprofile() const {
  if (!m_profile) throw InvalidProfileException(nullProfileText);
  return *m_profile;
}

// A null messageFormat records the error id silently.
void Profile::absorb(const IException& exception, const char* messageFormat) {
  m_lastError = exception.errorId();
  if (messageFormat)
    std::fprintf(stderr, messageFormat, exception.text(), static_cast<unsigned>(exception.errorId()));
}

IString Profile::applicationName(const char* app) const {
  return app ? IString(app) : defaultApplicationName();
}

// The request is the pattern and the cached name the text, so a request for "Win*" is answered by
// a cached "Window". The application test runs first because it also proves that m_element is not
// null. A null key matches only an empty cached key.
bool Profile::actualElementIs(const char* key, const char* app) const {
  return actualElementIs(app) && matches(key ? key : "", m_element->key.c_str());
}

bool Profile::actualElementIs(const char* app) const {
  return m_element && matches(applicationName(app).c_str(), m_element->application.c_str());
}

void Profile::replaceActualElement(const IString value, const char* key, const char* app) {
  m_element.reset();
  m_element =
      std::make_unique<ActualElement>(ActualElement{TokenString(value), IString(key), applicationName(app)});
}

// Asks the profile only when the cached element does not match. If that read throws, the previous
// element stays cached, as the replacement starts only after the value has arrived.
IString Profile::elementWithKey(const char* key, const char* app) {
  IProfile& profile = iprofile();
  if (!actualElementIs(key, app)) replaceActualElement(profile.elementWithKey(key, app), key, app);
  return m_element->value;
}

// Reads the profile directly and leaves the cached element alone.
IString Profile::elementWithKey(const char* key, const char* app) const {
  return iprofile().elementWithKey(key, app);
}

IString Profile::getElementWithKey(const char* key, const IString defaultValue, const char* app) {
  if (!m_profile) return defaultValue;
  try {
    return elementWithKey(key, app);
  } catch (const IException& exception) {
    absorb(exception, nullptr);
    // The default becomes the actual element, so the token functions can work on it and the next
    // matching request gets it without asking the profile.
    replaceActualElement(defaultValue, key, app);
    return m_element->value;
  }
}

IString Profile::tokenWithKey(const char* key, const long index, const char separator, const char* app) {
  // Called for its effect: it either throws or leaves the requested element in m_element, so the
  // dereference below is valid.
  elementWithKey(key, app);
  return m_element->value.tokenAtPos(static_cast<unsigned long>(index), separator, nullptr);
}

IString Profile::nextTokenWithKey(const char* key, const char separator, const char* app) {
  elementWithKey(key, app);
  // Works on the cached TokenString itself, not a copy, so repeated calls for the same element use
  // the same object.
  return m_element->value.nextToken(separator, nullptr);
}

IString Profile::getTokenWithKey(const char* key, const long index, const char separator,
                                 const IString defaultValue, const char* app) {
  IString value = getElementWithKey(key, defaultValue, app);
  // Without a profile there is no element: the tokens of the default answer.
  if (!m_element)
    return TokenString(value).tokenAtPos(static_cast<unsigned long>(index), separator, defaultValue.c_str());
  return m_element->value.tokenAtPos(static_cast<unsigned long>(index), separator, defaultValue.c_str());
}

IString Profile::getNextTokenWithKey(const char* key, const char separator, const IString defaultValue,
                                     const char* app) {
  IString value = getElementWithKey(key, defaultValue, app);
  if (!m_element) return TokenString(value).nextToken(separator, defaultValue.c_str());
  return m_element->value.nextToken(separator, defaultValue.c_str());
}

long Profile::integerWithKey(const char* key, const char* app) const {
  return iprofile().integerWithKey(key, app);
}

// Integers bypass the element cache; without a profile the default is returned and m_lastError
// stays as it was.
long Profile::getIntegerWithKey(const char* key, const long defaultValue, const char* app) {
  if (!m_profile) return defaultValue;
  try {
    return m_profile->integerWithKey(key, app);
  } catch (const IException& exception) {
    absorb(exception, nullptr);
    return defaultValue;
  }
}

IString Profile::defaultApplicationName() const {
  return m_profile ? m_profile->defaultApplicationName() : IString();
}

void Profile::setDefaultApplicationName(const char* app) {
  if (m_profile) m_profile->setDefaultApplicationName(app);
}

IString Profile::applicationOrKeyAt(const Cursor& cursor) const {
  return iprofile().applicationOrKeyAt(cursor);
}

bool Profile::containsApplication(const char* app) {
  if (!m_profile) return false;
  try {
    return m_profile->containsApplication(app);
  } catch (const IException& exception) {
    absorb(exception, "Profile::containsApplication, Exc: %s, id: %X\n");
    return false;
  }
}

unsigned long Profile::numberOfApplications() const {
  return m_profile ? m_profile->numberOfApplications() : 0;
}

void Profile::addOrReplaceElementWithKey(const char* key, long value, const char* app) {
  if (!m_profile) return;
  try {
    m_profile->addOrReplaceElementWithKey(key, value, app);
  } catch (const IException& exception) {
    absorb(exception, nullptr);
  }
}

void Profile::addOrReplaceElementWithKey(const char* key, const IString& value, const char* app) {
  if (!m_profile) return;
  try {
    m_profile->addOrReplaceElementWithKey(key, value, app);
    // Reached only after the profile accepted the value. An element that was not cached before is
    // not brought in by a write.
    if (actualElementIs(key, app)) replaceActualElement(value, key, app);
  } catch (const IException& exception) {
    absorb(exception, "Profile::addOrReplaceElementWithKey, Exc: %s, id: %X\n");
  }
}

void Profile::deleteElementWithApplication(const char* app) {
  if (!m_profile) return;
  // Dropped before the profile is asked, so even after a failed delete the next read goes to the
  // profile. A null app stands for the default application.
  if (actualElementIs(app)) m_element.reset();
  try {
    m_profile->deleteElementWithApplication(app);
  } catch (const IException& exception) {
    absorb(exception, "Profile::deleteElementWithApplication, Exc: %s, id: %X\n");
  }
}

void Profile::deleteElementWithKey(const char* key, const char* app) {
  if (!m_profile) return;
  if (actualElementIs(key, app)) m_element.reset();
  try {
    m_profile->deleteElementWithKey(key, app);
  } catch (const IException& exception) {
    absorb(exception, "Profile::deleteElementWithKey, Exc: %s, id: %X\n");
  }
}

IString Profile::savingErrorText(IString fileName) {
  IString text = fileName + " konnte nicht gespeichert werden.";
  // These codes are decimal while the last line of the text shows hexadecimal: 5391 appears there
  // as 0x150F and 4384 as 0x1120.
  if (m_lastError == 5391) text += "\nDatei / Datenträger schreibgeschützt.";
  if (m_lastError == 4384) text += "\nVerzeichnis ungültig oder Dateiname zu lang.";
  char hex[32];
  std::snprintf(hex, sizeof hex, "%lX", m_lastError);
  return text + "\n(Fehler 0x" + hex + ")";
}

}  // namespace zor
