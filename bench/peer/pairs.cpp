// The relation build's work done by a straightforward C++ program, as a yardstick: every order
// with its customer, in customer number order and within a customer in order number order,
// written as pairs of 16-bit little-endian record numbers (customer, order).
//   pairs CUSTOMER.DAT ORDERS.DAT OUT
// build: g++ -O2 -std=c++17 -o pairs pairs.cpp
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static std::vector<char> slurp(const char* path, size_t reclen, size_t& n) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::perror(path);
    std::exit(2);
  }
  std::fseek(f, 0, SEEK_END);
  long sz = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::vector<char> buf(sz > 0 ? sz : 1);
  if (sz > 0 && std::fread(buf.data(), 1, sz, f) != (size_t)sz) {
    std::perror(path);
    std::exit(2);
  }
  std::fclose(f);
  n = (size_t)sz / reclen;
  return buf;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pairs CUSTOMER.DAT ORDERS.DAT OUT\n");
    return 1;
  }
  size_t nc, no;
  std::vector<char> cb = slurp(argv[1], 120, nc);
  std::vector<char> ob = slurp(argv[2], 31, no);
  std::vector<int> cust(nc), ord(no);
  for (size_t i = 0; i < nc; ++i) cust[i] = (int)i;
  for (size_t i = 0; i < no; ++i) ord[i] = (int)i;
  const char* c = cb.data();
  const char* o = ob.data();
  std::sort(cust.begin(), cust.end(),
            [c](int a, int b) { return std::memcmp(c + a * 120, c + b * 120, 6) < 0; });
  std::sort(ord.begin(), ord.end(), [o](int a, int b) {
    int k = std::memcmp(o + a * 31 + 6, o + b * 31 + 6, 6);
    return k != 0 ? k < 0 : std::memcmp(o + a * 31, o + b * 31, 6) < 0;
  });
  std::vector<std::uint8_t> out;
  out.reserve(no * 4);
  size_t j = 0;
  for (int ci : cust) {
    const char* key = c + ci * 120;
    while (j < no && std::memcmp(o + ord[j] * 31 + 6, key, 6) < 0) ++j;
    for (size_t k = j; k < no && std::memcmp(o + ord[k] * 31 + 6, key, 6) == 0; ++k) {
      int cr = ci + 1, orr = ord[k] + 1;
      out.insert(out.end(), {(std::uint8_t)cr, (std::uint8_t)(cr >> 8), (std::uint8_t)orr,
                             (std::uint8_t)(orr >> 8)});
    }
  }
  FILE* f = std::fopen(argv[3], "wb");
  if (!f) {
    std::perror(argv[3]);
    return 2;
  }
  if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
    std::perror(argv[3]);
    return 2;
  }
  return std::fclose(f) == 0 ? 0 : 2;
}
