// Menu templates and string blocks.
#include "resource_compile.h"

#include "user/menu.h"

namespace resources {
namespace {

void PutWord(std::vector<BYTE>& bytes, WORD value)
{
  // Words are written low byte first.
  bytes.push_back(static_cast<BYTE>(value & 0xFF));
  bytes.push_back(static_cast<BYTE>(value >> 8));
}

void PutItems(std::vector<BYTE>& bytes, const std::vector<MenuNode>& items)
{
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuNode& item = items[i];
    WORD flags = item.flags;
    // Only the last item at each level, nested popup lists included, carries MF_END.
    if (i + 1 == items.size())
      flags |= MF_END;
    PutWord(bytes, flags);
    // Popup items have no command id; their text follows the flags directly.
    if (!item.popup)
      PutWord(bytes, item.id);
    for (char16_t c : item.text)
      PutWord(bytes, c);
    // A zero word ends the item's text.
    PutWord(bytes, 0);
    // A popup's children follow right after its text, so nesting is told only by MF_END.
    if (item.popup)
      PutItems(bytes, item.children);
  }
}

}  // namespace

std::vector<BYTE> MenuTemplateBytes(const std::vector<MenuNode>& items)
{
  std::vector<BYTE> bytes;
  PutWord(bytes, 0);  // version
  PutWord(bytes, 0);  // header size
  PutItems(bytes, items);
  return bytes;
}

void AddStringBlocks(const std::map<WORD, std::u16string_view>& strings, ResourceSet& out)
{
  std::map<WORD, std::vector<const std::u16string_view*>> blocks;
  for (const auto& [id, text] : strings) {
    // Each block holds 16 ids and is numbered from 1: id 35 goes to block 3 at slot 3.
    auto& block = blocks[static_cast<WORD>(id / 16 + 1)];
    block.resize(16, nullptr);
    block[id % 16] = &text;
  }
  for (const auto& [blockId, entries] : blocks) {
    Resource resource{ResourceId::Ordinal(6), ResourceId::Ordinal(blockId), {}};
    for (const std::u16string_view* text : entries) {
      // Missing ids get an empty entry, and longer strings are cut to 0xFFFF units because their
      // length is written as one word.
      size_t length = text ? std::min<size_t>(text->size(), 0xFFFF) : 0;
      PutWord(resource.data, static_cast<WORD>(length));
      for (size_t i = 0; i < length; ++i)
        PutWord(resource.data, (*text)[i]);
    }
    out.resources.push_back(std::move(resource));
  }
}

}  // namespace resources
