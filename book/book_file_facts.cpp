// Facts for the book check: a pass of its own over the file, made only when a check asks, so
// the normal open pays nothing. It reads what the reader would refuse too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_file.h"
#include "book/book_records.h"
#include "book/field_codec.h"

namespace tallimo {
namespace {

using namespace book_records;

// The reader's order of the entries read: by key, equal keys in file order.
class EntryOrder {
 public:
  void Add(std::string key) { keys_.push_back(std::move(key)); }

  // Turns the keys into record numbers in reader order. For keys "b", "a", "b", order becomes 1,
  // 0, 2, so the records are kFirstEntryRecord+1, +0 and +2; stable_sort keeps the two "b" entries
  // in file order.
  void Finish(std::vector<std::size_t>& entryRecords) {
    std::vector<std::size_t> order(keys_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Most files are in key order already.
    if (!std::is_sorted(keys_.begin(), keys_.end()))
      std::stable_sort(order.begin(), order.end(),
                       [this](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    // Cleared first so entryRecords holds only this pass's records, one for each key added.
    entryRecords.clear();
    entryRecords.reserve(order.size());
    for (std::size_t i : order) entryRecords.push_back(kFirstEntryRecord + i);
  }

 private:
  std::vector<std::string> keys_;
};

// firstRecords: the file's first records (up to record 1000); readEntries(first, count) the
// entry records from the first'th (0-based) on.
template <typename ReadEntries>
BookFileFacts CollectFacts(std::uintmax_t fileSize, std::string_view firstRecords, ReadEntries readEntries) {
  BookFileFacts facts;
  facts.fileSize = fileSize;
  // A file shorter than one record gets only its size: no header counts, no records.
  if (firstRecords.size() < kRecordSize) return facts;
  FieldCodec codec;
  EntryOrder order;
  const std::string_view header = RecordAt(firstRecords, 1);
  SetCountFacts(header, fileSize, facts);
  CountExtensionRecords(firstRecords, facts);
  FindUndecodable(codec, header, 1, kHeaderTexts, facts.undecodable);
  // Only whole records count. For example, 252 × 1002 + 100 bytes gives 1002 records, and the last
  // 100 bytes are ignored.
  const std::size_t records = static_cast<std::size_t>(fileSize / kRecordSize);
  // The account loop is capped by kMaxAccounts, by the records the file has and by the last record
  // before the entries. This keeps RecordAt inside firstRecords.
  const std::size_t accounts = std::min(facts.accountCount.value_or(0), kMaxAccounts);
  for (std::size_t i = 0;
       i < accounts && kFirstAccountRecord + i <= std::min<std::size_t>(records, kFirstEntryRecord - 1); ++i) {
    const std::size_t number = kFirstAccountRecord + i;
    FindUndecodable(codec, RecordAt(firstRecords, number), number, kAccountTexts, facts.undecodable);
  }
  // These are the entry records the file really holds. With 1002 records and entries from record
  // 1001, available is 2.
  const std::size_t available = records >= kFirstEntryRecord ? records - (kFirstEntryRecord - 1) : 0;
  // The header's count is trimmed to what is present, so no slice is asked for past the file's
  // end.
  const std::size_t entries = std::min(facts.entryCount.value_or(0), available);
  // Entries are read kEntriesPerRead at a time, so a large file never sits whole in memory.
  for (std::size_t first = 0; first < entries; first += kEntriesPerRead) {
    const std::size_t count = std::min(kEntriesPerRead, entries - first);
    const std::optional<std::string_view> slice = readEntries(first, count);
    // A failed read stops here. The facts found so far are kept, and the order covers only the
    // entries read.
    if (!slice) break;
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view record = slice->substr(k * kRecordSize, kRecordSize);
      FindUndecodable(codec, record, kFirstEntryRecord + first + k, kEntryTexts, facts.undecodable);
      order.Add(codec.Decode(FieldBytes(record, kEntryOrderKey)));
    }
  }
  order.Finish(facts.entryRecords);
  // Without a header count, the beyond-records are taken to start after all available entries.
  const auto [beyondFirst, beyondCount] = RecordsBeyondCount(facts.entryCount.value_or(available), fileSize);
  for (std::size_t done = 0; done < beyondCount; done += kEntriesPerRead) {
    const std::size_t count = std::min(kEntriesPerRead, beyondCount - done);
    const std::optional<std::string_view> slice = readEntries(beyondFirst + done, count);
    if (!slice) break;
    for (std::size_t k = 0; k < count; ++k)
      facts.entryLikeRecordsBeyond += ReadsAsEntry(slice->substr(k * kRecordSize, kRecordSize)) ? 1 : 0;
  }
  return facts;
}

}  // namespace

std::optional<BookFileFacts> ReadBookFileFacts(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on something like a FIFO; the S_ISREG check below then
  // turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  try {
    struct stat info {};
    std::optional<BookFileFacts> facts;
    std::string first;
    std::string slice;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      const auto fileSize = static_cast<std::size_t>(info.st_size);
      // Only the header and account records are read at first; the entries are read in slices by
      // the lambda below.
      if (ReadAt(fd, 0, std::min(fileSize, (kFirstEntryRecord - 1) * kRecordSize), first)) {
        facts =
            CollectFacts(fileSize, first, [&](std::size_t from, std::size_t count) -> std::optional<std::string_view> {
              // Entry index from lies at byte (kFirstEntryRecord-1+from) × kRecordSize. The slice
              // buffer is reused, and CollectFacts is done with each view before it asks for the
              // next.
              if (!ReadAt(fd, (kFirstEntryRecord - 1 + from) * kRecordSize, count * kRecordSize, slice))
                return std::nullopt;
              return std::string_view(slice);
            });
      }
    }
    ::close(fd);
    return facts;
  } catch (const std::exception&) {
    ::close(fd);
    // An exception from reading or collecting, such as a failed allocation, is answered as for an
    // unreadable file, after the descriptor is closed.
    return std::nullopt;
  }
}

BookFileFacts BookBytesFacts(std::string_view bytes) {
  const std::size_t firstBytes = std::min(bytes.size(), (kFirstEntryRecord - 1) * kRecordSize);
  return CollectFacts(bytes.size(), bytes.substr(0, firstBytes),
                      [&](std::size_t from, std::size_t count) -> std::optional<std::string_view> {
                        // Entry offsets stay within bytes because the entries are capped by
                        // available, and substr shortens a count that runs past the end.
                        return bytes.substr((kFirstEntryRecord - 1 + from) * kRecordSize, count * kRecordSize);
                      });
}

}  // namespace tallimo
