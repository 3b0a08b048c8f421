#include "compiler/TopicRoles.h"

#include <string_view>
#include <unordered_map>

#include "text/Ascii.h"

namespace qm::compiler {
namespace {

// A hotspot of a topic: where it leads and the text a reader clicks.
struct THotspot {
  const TLink* Link = nullptr;
  std::string Text;
  std::size_t To = 0;     // the topic of this file it leads to
  bool InFile = false;    // false: another help file, a macro or an id this file lacks
};

bool SecondaryWindow(const TLink& link) {
  return link.Kind == TLink::TKind::Jump && !link.Window.empty() && !AsciiSameText(link.Window, "main");
}

std::vector<std::vector<THotspot>> HotspotsOf(const TTopicFile& file) {
  std::unordered_map<std::string, std::size_t> ids;  // help ids are matched without case
  for (std::size_t topic = 0; topic < file.Topics.size(); ++topic)
    for (const std::string& id : file.Topics[topic].Ids) ids.try_emplace(AsciiLowerCase(id), topic);
  std::vector<std::vector<THotspot>> hotspots(file.Topics.size());
  for (std::size_t topic = 0; topic < file.Topics.size(); ++topic) {
    for (const TParagraph& paragraph : file.Topics[topic].Body) {
      const TLink* open = nullptr;
      for (const TInline& piece : paragraph.Inlines) {
        const TLink* link = piece.Link ? &*piece.Link : nullptr;
        if (link == nullptr || (open != nullptr && *link == *open)) {
          if (link != nullptr) hotspots[topic].back().Text += piece.Text;
          open = link;
          continue;
        }
        open = link;
        THotspot hotspot{link, piece.Text};
        if (link->File.empty() && !link->IsMacro) {
          auto found = ids.find(AsciiLowerCase(link->Target));
          if (found != ids.end()) hotspot = {link, piece.Text, found->second, true};
        }
        hotspots[topic].push_back(std::move(hotspot));
      }
    }
  }
  return hotspots;
}

// Where the structure says nothing: the kind the first "K" word names.
TTopicRole RoleOfKeyword(const TTopic& topic) {
  if (topic.Keywords.empty()) return TTopicRole::Other;
  const std::string& first = topic.Keywords.front();
  if (AsciiSameText(first, "units")) return TTopicRole::Unit;
  if (AsciiSameText(first, "components")) return TTopicRole::Class;
  for (std::string_view word : {"methods", "events", "properties"})
    if (AsciiSameText(first, word)) return TTopicRole::Member;
  return TTopicRole::Other;
}

}  // namespace

std::vector<TTopicPlace> TopicRoles(const TTopicFile& file) {
  const std::size_t count = file.Topics.size();
  const std::vector<std::vector<THotspot>> hotspots = HotspotsOf(file);
  std::vector<TTopicPlace> places(count);
  std::vector<std::string> listed(count);  // the text of the hotspot that lists a topic
  std::vector<bool> popup(count, false);
  for (std::size_t topic = 0; topic < count; ++topic)
    for (const THotspot& hotspot : hotspots[topic])
      if (hotspot.InFile && hotspot.Link->Kind == TLink::TKind::Popup) popup[hotspot.To] = true;

  // A member list: opened in a window of its own by its class, and sending
  // its jumps back into the main window.
  for (std::size_t topic = 0; topic < count; ++topic) {
    for (const THotspot& hotspot : hotspots[topic]) {
      if (!hotspot.InFile || hotspot.To == topic || !SecondaryWindow(*hotspot.Link)) continue;
      bool intoMain = false;
      for (const THotspot& back : hotspots[hotspot.To])
        intoMain = intoMain || (back.Link->Kind == TLink::TKind::Jump && AsciiSameText(back.Link->Window, "main"));
      if (!intoMain) continue;
      places[hotspot.To].Role = TTopicRole::MemberList;
      places[hotspot.To].Label = std::string(Trim(hotspot.Text));
      places[topic].Role = TTopicRole::Class;
    }
  }
  // Its members: what a list leads to besides its class.
  for (std::size_t list = 0; list < count; ++list) {
    if (places[list].Role != TTopicRole::MemberList) continue;
    for (const THotspot& hotspot : hotspots[list]) {
      if (!hotspot.InFile || places[hotspot.To].Role != TTopicRole::Other) continue;
      places[hotspot.To].Role = TTopicRole::Member;
      listed[hotspot.To] = std::string(Trim(hotspot.Text));
    }
  }
  // The unit: a page of its own (not a popup) that lists classes; the other
  // topics it lists are classes too (those without members have no list).
  for (std::size_t topic = 0; topic < count; ++topic) {
    if (places[topic].Role != TTopicRole::Other || popup[topic]) continue;
    bool listsClass = false;
    for (const THotspot& hotspot : hotspots[topic])
      listsClass = listsClass || (hotspot.InFile && places[hotspot.To].Role == TTopicRole::Class);
    if (!listsClass) continue;
    places[topic].Role = TTopicRole::Unit;
    for (const THotspot& hotspot : hotspots[topic]) {
      if (!hotspot.InFile) continue;
      if (listed[hotspot.To].empty()) listed[hotspot.To] = std::string(Trim(hotspot.Text));
      if (places[hotspot.To].Role == TTopicRole::Other && !popup[hotspot.To])
        places[hotspot.To].Role = TTopicRole::Class;
    }
  }
  for (std::size_t topic = 0; topic < count; ++topic) {
    TTopicPlace& place = places[topic];
    const TTopic& source = file.Topics[topic];
    if (place.Role == TTopicRole::Other) place.Role = RoleOfKeyword(source);
    if (place.Role != TTopicRole::Class && place.Role != TTopicRole::Member) continue;
    // "Components;TLamp", "Methods;Toggle": the name after the kind; else
    // the text the topic is listed by.
    if (source.Keywords.size() >= 2) place.Label = source.Keywords[1];
    else place.Label = listed[topic];
  }
  return places;
}

}  // namespace qm::compiler
