/*
 * Stores one object's show and hide transitions as an effect, delay and speed per direction, and
 * reads them from a title record, turning the packed direction bits of files before version 8 into
 * fly effects. It also owns the shuffled cell and line orders and the cell marks that random
 * effects use. These sit in a block allocated only when PrepareRandomOrder or CellMarks first
 * needs it. CellOrder and LineOrder stay empty until PrepareRandomOrder has run.
 */
#include "model/Transition.h"

#include <utility>

#include "model/TitleData.h"
#include "model/TitleRandom.h"

namespace {

constexpr std::uint32_t kPackedLeft = 0x10000;
constexpr std::uint32_t kPackedRight = 0x20000;
constexpr std::uint32_t kPackedTop = 0x40000;
constexpr std::uint32_t kPackedBottom = 0x80000;
constexpr std::uint32_t kPackedInMask = 0xF0000;

// The fly effect of one packed nibble; left wins over right and top over bottom.
std::int32_t FlyEffect(std::uint32_t nibble) {
  // Example: nibble 0x50000 has left and top set and gives kTransitionFlyTopLeft, while 0x30000
  // has left and right and gives kTransitionFlyLeft. A nibble with no bit set falls through to
  // kTransitionFlyBottom, which is why ConvertLegacyFlags calls this only for nonzero nibbles.
  const bool left = nibble & kPackedLeft, right = nibble & kPackedRight;
  const bool top = nibble & kPackedTop, bottom = nibble & kPackedBottom;
  if (left && top) return kTransitionFlyTopLeft;
  if (left && bottom) return kTransitionFlyBottomLeft;
  if (left) return kTransitionFlyLeft;
  if (right && top) return kTransitionFlyTopRight;
  if (right && bottom) return kTransitionFlyBottomRight;
  if (right) return kTransitionFlyRight;
  if (top) return kTransitionFlyTop;
  return kTransitionFlyBottom;
}

}  // namespace

// The copy gets its own order block with the same cell and line orders, but its marks are zeroed
// at the same length. A source without orders leaves the copy without one.
CTransition::CTransition(const CTransition& other)
    : cell_cursor(other.cell_cursor),
      line_cursor(other.line_cursor),
      in_effect_(other.in_effect_),
      in_delay_(other.in_delay_),
      in_speed_(other.in_speed_),
      out_effect_(other.out_effect_),
      out_delay_(other.out_delay_),
      out_speed_(other.out_speed_) {
  if (other.order_) {
    order_ = std::make_unique<RandomOrder>(RandomOrder{other.order_->cells, other.order_->lines,
                                                       std::vector<std::uint8_t>(other.order_->marks.size(), 0)});
  }
}

// Unlike the copy constructor, this also copies the marks. It reuses an existing order block and
// drops it when the source has none.
CTransition& CTransition::operator=(const CTransition& other) {
  if (this == &other) return *this;
  cell_cursor = other.cell_cursor;
  line_cursor = other.line_cursor;
  Set(other.in_effect_, other.in_delay_, other.in_speed_, other.out_effect_, other.out_delay_, other.out_speed_);
  if (!other.order_) {
    order_.reset();
  } else if (order_) {
    *order_ = *other.order_;
  } else {
    order_ = std::make_unique<RandomOrder>(*other.order_);
  }
  return *this;
}

void CTransition::Set(std::int32_t in_effect, std::int32_t in_delay, std::int32_t in_speed, std::int32_t out_effect,
                      std::int32_t out_delay, std::int32_t out_speed) {
  in_effect_ = in_effect;
  in_delay_ = in_delay;
  in_speed_ = in_speed;
  out_effect_ = out_effect;
  out_delay_ = out_delay;
  out_speed_ = out_speed;
}

std::int32_t CTransition::GetEffect(TransitionDirection d) const {
  return d == TransitionDirection::In ? in_effect_ : out_effect_;
}
std::int32_t CTransition::GetDelay(TransitionDirection d) const {
  return d == TransitionDirection::In ? in_delay_ : out_delay_;
}
std::int32_t CTransition::GetSpeed(TransitionDirection d) const {
  return d == TransitionDirection::In ? in_speed_ : out_speed_;
}

void CTransition::SetEffect(TransitionDirection d, std::int32_t effect) {
  (d == TransitionDirection::In ? in_effect_ : out_effect_) = effect;
}

// Each read adds its count, and the loop stops once the count reaches limit. Fields after that
// point keep their previous values.
ReadCount CTransition::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  ReadCount count = 0;
  if (title.GetFileVersion() >= 8) {
    std::int32_t* fields[] = {&in_effect_, &in_delay_, &in_speed_, &out_effect_, &out_delay_, &out_speed_};
    for (std::int32_t* field : fields) {
      if (count >= limit) break;
      count += ReadStreamInt(stream, *field);
    }
    return count;
  }
  // Older files pack the two directions into a flags word followed by the delays and speeds.
  std::int32_t flags = 0;
  // The legacy layout has no effect fields. The in and out effects change only when their
  // direction bits are set in flags; otherwise they keep their current values.
  std::int32_t* fields[] = {&flags, &in_delay_, &in_speed_, &out_delay_, &out_speed_};
  for (std::int32_t* field : fields) {
    if (count >= limit) break;
    count += ReadStreamInt(stream, *field);
  }
  ConvertLegacyFlags(std::uint32_t(flags), in_delay_, in_speed_, out_delay_, out_speed_);
  return count;
}

std::uint32_t CTransition::ConvertLegacyFlags(std::uint32_t flags, std::int32_t in_delay, std::int32_t in_speed,
                                              std::int32_t out_delay, std::int32_t out_speed) {
  // Example: flags 0x210000 gives in nibble 0x10000 (left). After that nibble is cleared, shifting
  // right by four gives out nibble 0x20000 (right). So the in effect becomes kTransitionFlyLeft,
  // the out effect kTransitionFlyRight, and 0 is returned.
  if (const std::uint32_t in = flags & kPackedInMask) {
    in_delay_ = in_delay;
    in_speed_ = in_speed;
    in_effect_ = FlyEffect(in);
    flags &= ~kPackedInMask;
  }
  if (const std::uint32_t out = (flags >> 4) & kPackedInMask) {
    out_delay_ = out_delay;
    out_speed_ = out_speed;
    out_effect_ = FlyEffect(out);
    flags &= ~(kPackedInMask << 4);
  }
  return flags;
}

void CTransition::PrepareRandomOrder(std::int32_t cells, std::int32_t lines) {
  // Negative counts become zero. With n or m at zero the shuffle loops do not run, so the modulo
  // never divides by zero.
  const std::size_t n = cells > 0 ? std::size_t(cells) : 0;
  const std::size_t m = lines > 0 ? std::size_t(lines) : 0;
  if (!order_) order_ = std::make_unique<RandomOrder>();
  std::vector<std::int32_t>& cell_order = order_->cells;
  std::vector<std::int32_t>& line_order = order_->lines;
  cell_order.assign(n, 0);
  line_order.assign(m, 0);
  order_->marks.assign(n, 0);
  // The title's own generator, so that a seeded run draws the same orders.
  for (std::size_t i = 0; i < n; ++i) cell_order[i] = std::int32_t(i);
  // Each position is swapped with one picked by NextTitleRandom modulo the count. Because only
  // swaps are made, the result stays a permutation of 0 to n-1.
  for (std::size_t i = 0; i < n; ++i) std::swap(cell_order[i], cell_order[std::size_t(NextTitleRandom()) % n]);
  for (std::size_t j = 0; j < m; ++j) line_order[j] = std::int32_t(j);
  for (std::size_t j = 0; j < m; ++j) std::swap(line_order[j], line_order[std::size_t(NextTitleRandom()) % m]);
}

const std::vector<std::int32_t>& CTransition::CellOrder() const {
  static const std::vector<std::int32_t> none;
  return order_ ? order_->cells : none;
}

const std::vector<std::int32_t>& CTransition::LineOrder() const {
  static const std::vector<std::int32_t> none;
  return order_ ? order_->lines : none;
}

// Unlike the order getters, this creates the block on demand so the caller always gets a writable
// vector. That vector stays empty until PrepareRandomOrder sizes it.
std::vector<std::uint8_t>& CTransition::CellMarks() {
  if (!order_) order_ = std::make_unique<RandomOrder>();
  return order_->marks;
}
