// The per-thread Pango context and caches of text_layout.h.
#include "text_layout.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

namespace zor::gui::detail {
namespace {
// Shapes text with Pango and keeps the results per thread, so the caches need no lock. textLayout,
// textAdvance and fontMetrics go through the thread's TextCache, which first compares its
// generation with the global one. setTextFontOptions replaces the shared options under the mutex
// and raises that generation. A thread that sees the difference drops its layouts and metrics and
// applies the new options before it answers.
constexpr std::size_t kMaxLayouts = 8192;

std::mutex g_optionsMutex;
cairo_font_options_t* g_userOptions = nullptr;  // under g_optionsMutex
std::uint64_t g_optionsGeneration = 0;          // under g_optionsMutex

cairo_font_options_t* layerOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  return options;
}

std::string fontKey(const IFont& font) {
  std::string key = font.cairoFamily();
  // The zero byte ends the family name, so a name ending in a digit cannot run into the size:
  // "Sans1" at 2 and "Sans" at 12 get different keys.
  key += '\0';
  key += std::to_string(font.pointSize());
  key += font.isBold() ? 'b' : '-';
  key += font.isItalic() ? 'i' : '-';
  return key;
}

class TextCache {
 public:
  TextCache() : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
    applyOptions();
  }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache() {
    clearLayouts();
    for (auto& entry : m_fonts) pango_font_description_free(entry.second.description);
    g_object_unref(m_context);
  }

  PangoLayout* layout(const IFont& font, const std::string& text) {
    checkOptions();
    std::string key = fontKey(font);
    // The reference stays good while the map grows, since unordered_map does not move its
    // elements. fontFor copies the key, so it can be extended with the text afterwards.
    Font& f = fontFor(font, key);
    key += '\n';
    key += text;
    auto it = m_layouts.find(key);
    if (it != m_layouts.end()) {
      // Marks the layout as most recently used. splice moves the list node without invalidating
      // the iterator stored in the entry.
      m_order.splice(m_order.end(), m_order, it->second.position);
      return it->second.layout;
    }
    // Makes room before inserting. The key at the front of m_order is needed for the lookup, so it
    // is popped last; m_order and m_layouts must hold the same keys.
    if (m_layouts.size() >= kMaxLayouts) {
      auto oldest = m_layouts.find(m_order.front());
      g_object_unref(oldest->second.layout);
      m_layouts.erase(oldest);
      m_order.pop_front();
    }
    PangoLayout* layout = pango_layout_new(m_context);
    pango_layout_set_font_description(layout, f.description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // The list gets its copy before the key is moved into the map.
    m_order.push_back(key);
    m_layouts.emplace(std::move(key), Layout{layout, std::prev(m_order.end())});
    return layout;
  }

  FontMetrics metrics(const IFont& font) {
    checkOptions();
    Font& f = fontFor(font, fontKey(font));
    if (!f.haveMetrics) {
      PangoFontMetrics* m = pango_context_get_metrics(m_context, f.description, nullptr);
      // Pango reports in units of 1/PANGO_SCALE (1024), so 12288 becomes 12.0 pixels.
      f.metrics.ascent = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
      f.metrics.descent = static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
      pango_font_metrics_unref(m);
      f.haveMetrics = true;
    }
    return f.metrics;
  }

 private:
  struct Font {
    PangoFontDescription* description;
    FontMetrics metrics;
    bool haveMetrics = false;
  };
  struct Layout {
    PangoLayout* layout;
    std::list<std::string>::iterator position;
  };

  Font& fontFor(const IFont& font, const std::string& key) {
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.cairoFamily().c_str());
    // An absolute size is in device units, so the screen resolution does not scale it. Size 0 is
    // raised to 1.
    pango_font_description_set_absolute_size(
        d, static_cast<double>(std::max(1UL, font.pointSize())) * PANGO_SCALE);
    pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return m_fonts.emplace(key, Font{d, {}, false}).first->second;
  }

  // New options from setTextFontOptions: shaped texts and metrics go.
  void checkOptions() {
    bool changed;
    {
      std::lock_guard<std::mutex> lock(g_optionsMutex);
      changed = g_optionsGeneration != m_generation;
    }
    if (!changed) return;
    clearLayouts();
    // The descriptions do not depend on the options and stay; the metrics are measured again on
    // demand.
    for (auto& entry : m_fonts) entry.second.haveMetrics = false;
    applyOptions();
  }

  void applyOptions() {
    cairo_font_options_t* options;
    {
      std::lock_guard<std::mutex> lock(g_optionsMutex);
      // Generation and options are read under one lock, so they belong together. A change that
      // comes later leaves the generations different and is picked up by the next checkOptions.
      m_generation = g_optionsGeneration;
      options = g_userOptions ? cairo_font_options_copy(g_userOptions) : layerOptions();
    }
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
  }

  void clearLayouts() {
    for (auto& entry : m_layouts) g_object_unref(entry.second.layout);
    m_layouts.clear();
    m_order.clear();
  }

  PangoContext* m_context;
  std::uint64_t m_generation = 0;
  std::unordered_map<std::string, Font> m_fonts;
  std::unordered_map<std::string, Layout> m_layouts;
  std::list<std::string> m_order;  // oldest use first
};

TextCache& cache() {
  // Built on a thread's first text call and destroyed when the thread ends.
  thread_local TextCache c;
  return c;
}
}  // namespace

PangoLayout* textLayout(const IFont& font, const std::string& text) { return cache().layout(font, text); }

double textAdvance(const IFont& font, const std::string& text) {
  PangoRectangle logical;
  // The logical width, unlike the ink width, includes trailing spaces.
  pango_layout_get_extents(textLayout(font, text), nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

FontMetrics fontMetrics(const IFont& font) { return cache().metrics(font); }

void setTextFontOptions(const cairo_font_options_t* options) {
  std::lock_guard<std::mutex> lock(g_optionsMutex);
  if (g_userOptions) cairo_font_options_destroy(g_userOptions);
  // A copy is kept, so the caller still owns its options.
  g_userOptions = options ? cairo_font_options_copy(options) : nullptr;
  ++g_optionsGeneration;
}
}  // namespace zor::gui::detail
