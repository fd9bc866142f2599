// The fonts share one face of the font file, each with a size of its own, and learn advances
// from unhinted outlines. Both must give exactly what a face of its own per size gives with the
// light auto-hinter, or layouts and screenshots would shift: checked over every character the
// resource libraries' scripts and pages use, and composite glyphs that take a component's advance.
#include "internal/gdi/text_font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "text/codepage.h"

namespace {

using kv::fonts::Font;
using kv::fonts::FontSpec;

// The characters of the resource scripts and pages, control characters left out.
std::u16string ResourceCharacters()
{
  std::set<char16_t> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KV_RESOURCE_SOURCES)) {
    std::string extension = entry.path().extension().string();
    if (extension != ".rc" && extension != ".htm" && extension != ".html")
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text(bytes.size(), u'\0');
    text.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                        text.data(), static_cast<int>(text.size()))));
    found.insert(text.begin(), text.end());
  }
  std::u16string characters;
  for (char16_t c : found)
    if (c >= 0x20 && c != 0x7F && (c < 0xD800 || c > 0xDFFF))
      characters += c;
  return characters;
}

// A face of the font file of its own.
struct OwnFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~OwnFace()
  {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
};

struct Hinted {
  int advance = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> bits;
};

// The glyph as a face of its own at `em` pixels loads and renders it.
Hinted LoadHinted(FT_Face face, int em, char16_t c)
{
  Hinted h;
  EXPECT_EQ(FT_Set_Char_Size(face, 0, em * 64, 72, 72), 0);
  EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), 0);
  h.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0)
    return h;
  h.left = face->glyph->bitmap_left, h.top = face->glyph->bitmap_top;
  h.width = static_cast<int>(bitmap.width), h.rows = static_cast<int>(bitmap.rows);
  for (int y = 0; y < h.rows; ++y)
    h.bits.insert(h.bits.end(), bitmap.buffer + y * bitmap.pitch, bitmap.buffer + y * bitmap.pitch + h.width);
  return h;
}

TEST(FontGlyphs, AreTheHintedOnesOfEachFontsSize)
{
  const std::u16string characters = ResourceCharacters() + u"\u02BC\u02CD";
  ASSERT_GT(characters.size(), 100u);
  OwnFace own;
  ASSERT_EQ(FT_Init_FreeType(&own.library), 0);
  ASSERT_EQ(FT_New_Face(own.library, Font::FontFilePath().c_str(), 0, &own.face), 0);
  // The character heights of the screens at both densities; glyphs of the fonts are asked for in
  // turn, so each size is used between the others.
  const int ems[] = {9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 32};
  std::vector<std::shared_ptr<const Font>> fonts;
  for (int em : ems)
    fonts.push_back(Font::Get(FontSpec{-em, 400, false, u""}));
  for (char16_t c : characters) {
    for (size_t i = 0; i < fonts.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c) << std::dec << " at " << ems[i]);
      const Font& font = *fonts[i];
      Hinted expected = LoadHinted(own.face, ems[i], c);
      EXPECT_EQ(font.Width(std::u16string(1, c)), expected.advance);
      kv::fonts::CoverageMask mask = font.Render(std::u16string(1, c));
      EXPECT_EQ(mask.width, expected.width);
      EXPECT_EQ(mask.height, expected.rows);
      if (expected.width > 0) {
        EXPECT_EQ(mask.left, expected.left);
        EXPECT_EQ(mask.top, font.Metrics().ascent - expected.top);
        EXPECT_EQ(mask.pixels, expected.bits);
      }
      if (HasFailure())
        return;
    }
  }
}

}  // namespace
