// CMemArray: a small growable array on the library heap, owning its block.
//
// The items are plain data (trivially copyable): the block grows through
// CMem::Realloc, which may move it. All bytes zero is the empty array, so an
// array may also live in a record that the library heap hands out zeroed; such
// a record is still destroyed (or Clear called) to free the block. Nothing
// here throws: growing answers FALSE, with the array unchanged, when the
// memory cannot be had or the size does not fit the heap's 32-bit requests.
#pragma once

#include <windows.h>

#include <cstring>
#include <type_traits>

#include <quarrin/mem.h>

template <class T>
class CMemArray {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved by CMem::Realloc");

 public:
  CMemArray() = default;
  ~CMemArray() { Clear(); }
  CMemArray(const CMemArray&) = delete;
  CMemArray& operator=(const CMemArray&) = delete;

  T* Data() const { return items_; }
  UINT Size() const { return size_; }
  UINT Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  T& operator[](UINT i) const { return items_[i]; }
  T* begin() const { return items_; }
  T* end() const { return items_ + size_; }

  // Makes room for need items: when need exceeds the capacity, the block
  // grows to room items (at least need). New room is zeroed when zero is set.
  [[nodiscard]] BOOL Reserve(UINT need, UINT room, BOOL zero = TRUE) {
    if (need <= capacity_) return TRUE;
    if (room < need) room = need;
    if (ULONGLONG(room) * sizeof(T) > 0xFFFFFFFFull) return FALSE;
    void* grown = QuarrinHeap()->Realloc(items_, UINT(room * sizeof(T)), zero);
    if (!grown) return FALSE;
    items_ = static_cast<T*>(grown);
    capacity_ = room;
    return TRUE;
  }
  // Size n, the room growing to exactly n when needed; new items are zeroed.
  [[nodiscard]] BOOL Resize(UINT n) {
    if (!Reserve(n, n)) return FALSE;
    if (n > size_) std::memset(static_cast<void*>(items_ + size_), 0, (n - size_) * sizeof(T));
    size_ = n;
    return TRUE;
  }
  // Appends n items (room for them made first, see Reserve; the size must
  // not pass 32 bits).
  [[nodiscard]] BOOL Append(const T* items, UINT n, UINT room) {
    if (ULONGLONG(size_) + n > 0xFFFFFFFFull || !Reserve(size_ + n, room, FALSE)) return FALSE;
    if (n) std::memcpy(static_cast<void*>(items_ + size_), items, n * sizeof(T));
    size_ += n;
    return TRUE;
  }
  // Appends n zeroed items and answers the first; nullptr when room cannot be had.
  [[nodiscard]] T* AppendZeroed(UINT n, UINT room) {
    if (ULONGLONG(size_) + n > 0xFFFFFFFFull || !Reserve(size_ + n, room, FALSE)) return nullptr;
    T* at = items_ + size_;
    std::memset(static_cast<void*>(at), 0, n * sizeof(T));
    size_ += n;
    return at;
  }
  // Keeps the first n items (n not above the size); the room stays.
  void Truncate(UINT n) {
    if (n < size_) size_ = n;
  }
  // Frees the block; the array is empty.
  void Clear() {
    if (items_) QuarrinHeap()->Free(items_);
    items_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

 private:
  T* items_ = nullptr;
  UINT size_ = 0;
  UINT capacity_ = 0;
};
