#pragma once
// Bytes of a string or stream: either a view into the file bytes, which the
// document keeps alive, or an owned copy when something had to be decoded.
// Borrowing is what keeps a loaded document near the size of its file.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace quirelle {

class Bytes {
 public:
  Bytes() = default;
  Bytes(std::string owned) : owned_(std::move(owned)), view_(owned_) {}
  Bytes(const char* owned) : Bytes(std::string(owned)) {}
  static Bytes borrowed(std::string_view view) {
    Bytes b;
    b.view_ = view;
    b.borrowed_ = true;
    return b;
  }

  Bytes(const Bytes& other) : owned_(other.owned_), borrowed_(other.borrowed_) { point_like(other); }
  Bytes(Bytes&& other) noexcept : owned_(std::move(other.owned_)), borrowed_(other.borrowed_) {
    point_like(other);
  }
  Bytes& operator=(const Bytes& other) {
    if (this != &other) {
      owned_ = other.owned_;
      borrowed_ = other.borrowed_;
      point_like(other);
    }
    return *this;
  }
  Bytes& operator=(Bytes&& other) noexcept {
    if (this != &other) {
      owned_ = std::move(other.owned_);
      borrowed_ = other.borrowed_;
      point_like(other);
    }
    return *this;
  }

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  const char* data() const { return view_.data(); }
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  bool is_borrowed() const { return borrowed_; }
  char operator[](size_t i) const { return view_[i]; }

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.view_ == b.view_; }
  friend bool operator==(const Bytes& a, std::string_view b) { return a.view_ == b; }
  friend bool operator==(const Bytes& a, const char* b) { return a.view_ == b; }
  friend bool operator==(const Bytes& a, const std::string& b) { return a.view_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Bytes& b) { return out << b.view_; }

 private:
  // An owned view must point at our own copy, never at the source's.
  void point_like(const Bytes& other) { view_ = borrowed_ ? other.view_ : std::string_view(owned_); }

  std::string owned_;
  std::string_view view_;
  bool borrowed_ = false;
};

}  // namespace quirelle
