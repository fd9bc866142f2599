/*
 * Treats a Region as a list of rectangles and supplies rectangle arithmetic on it: clipping,
 * splitting, union, shifting and bounds. Add and Subtract work together so that a region built
 * only through Add never holds two overlapping rectangles, because Add first subtracts every
 * existing rectangle from the new one. Subtract and IntersectWith rebuild the list in a fresh
 * vector and swap it in. Shifted and SpanRect widen coordinates to 64 bits before the sum, so
 * large offsets go through Saturated rather than overflowing LONG.
 */
#include "region.h"

#include <algorithm>

namespace gdi_detail {

RECT Intersection(const RECT& a, const RECT& b)
{
  // Each edge is the inner of the two, e.g. {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; disjoint
  // inputs give an inverted rectangle such as left 20 > right 10.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Any empty result becomes the all-zero rectangle, so callers never see inverted coordinates.
  return IsEmpty(r) ? RECT{} : r;
}

RECT Shifted(RECT r, int dx, int dy)
{
  // The sum is formed in int64_t, so a LONG near its limit plus d cannot overflow before Saturated
  // converts it back.
  auto move = [](LONG v, int d) { return Saturated(static_cast<int64_t>(v) + d); };
  return RECT{move(r.left, dx), move(r.top, dy), move(r.right, dx), move(r.bottom, dy)};
}

RECT SpanRect(int x, int y, int width, int height)
{
  // A negative size spans backwards: x 10 with width -4 gives right 6, and min/max turn that into
  // left 6, right 10.
  int64_t right = static_cast<int64_t>(x) + width, bottom = static_cast<int64_t>(y) + height;
  return RECT{Saturated(std::min<int64_t>(x, right)), Saturated(std::min<int64_t>(y, bottom)),
              Saturated(std::max<int64_t>(x, right)), Saturated(std::max<int64_t>(y, bottom))};
}

bool Contains(const RECT& r, int x, int y)
{
  // Half-open: {0,0,10,10} contains (9,9) but not (10,0) or (0,10).
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Subtract(Region& region, const RECT& cut)
{
  // With nothing overlapping, the region is left untouched and no new vector is built.
  if (IsEmpty(cut) || std::none_of(region.begin(), region.end(), [&](const RECT& r) { return !IsEmpty(Intersection(r, cut)); }))
    return;
  Region result;
  result.reserve(region.size() + 4);
  for (const RECT& r : region) {
    RECT overlap = Intersection(r, cut);
    if (IsEmpty(overlap)) {
      result.push_back(r);
      continue;
    }
    // Up to four pieces: the band above, the band below, and left and right of the overlap.
    if (r.top < overlap.top)
      result.push_back(RECT{r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom)
      result.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
    if (r.left < overlap.left)
      result.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right)
      result.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
  }
  region.swap(result);
}

void IntersectWith(Region& region, const RECT& keep)
{
  Region result;
  for (const RECT& r : region) {
    RECT overlap = Intersection(r, keep);
    if (!IsEmpty(overlap))
      result.push_back(overlap);
  }
  region.swap(result);
}

// Every pair is clipped; when a and b each hold disjoint rectangles, the pieces are disjoint too.
Region Intersection(const Region& a, const Region& b)
{
  Region result;
  for (const RECT& ra : a)
    for (const RECT& rb : b) {
      RECT overlap = Intersection(ra, rb);
      if (!IsEmpty(overlap))
        result.push_back(overlap);
    }
  return result;
}

void Add(Region& region, const RECT& rect)
{
  if (IsEmpty(rect))
    return;
  // Only the parts of rect that no existing rectangle covers are appended, so adding the same
  // rectangle twice adds nothing the second time.
  Region pieces{rect};
  for (const RECT& r : region)
    Subtract(pieces, r);
  region.insert(region.end(), pieces.begin(), pieces.end());
}

void Shift(Region& region, int dx, int dy)
{
  for (RECT& r : region)
    r = Shifted(r, dx, dy);
}

RECT Bounds(const Region& region)
{
  RECT bounds{};
  for (const RECT& r : region) {
    // The first rectangle seeds the bounds; an empty region gives the all-zero rectangle.
    if (IsEmpty(bounds)) {
      bounds = r;
      continue;
    }
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  return bounds;
}

bool RegionContains(const Region& region, int x, int y)
{
  for (const RECT& r : region)
    if (Contains(r, x, y))
      return true;
  return false;
}

}  // namespace gdi_detail
