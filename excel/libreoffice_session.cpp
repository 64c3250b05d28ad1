// The one place that speaks UNO: SpreadsheetSession and TemplateDesigner over a private, headless
// LibreOffice Calc. Every UNO exception stops here and becomes the session's failure message.
#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/CellJustifyMethod.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/CellVertJustify2.hpp>
#include <com/sun/star/table/TableBorder2.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/digest.h>
#include <rtl/ustring.hxx>

#include "excel/excel_messages.h"
#include "excel/libreoffice_process.h"
#include "excel/template_designer.h"

namespace tallimo {
namespace {

namespace css = ::com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

using rtl::OUString;

namespace fs = std::filesystem;

// Converts UTF-8 bytes to the office's UTF-16 string by explicit length, so text holding a zero
// byte is converted whole rather than cut at it.
OUString U(const std::string& text) {
  return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}
// The reverse of U: every text the office hands back, whether names, cell text or error messages,
// passes through here before reaching the rest of the program.
std::string Utf8(const OUString& text) {
  const rtl::OString bytes = rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8);
  return std::string(bytes.getStr(), static_cast<std::size_t>(bytes.getLength()));
}

// Builds one named argument for the office's load, store and print calls; the name must be ASCII.
css::beans::PropertyValue Property(const char* name, const Any& value) {
  css::beans::PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

// Packs the listed arguments into the sequence form those calls take, in the order given.
Sequence<css::beans::PropertyValue> Properties(std::initializer_list<css::beans::PropertyValue> list) {
  return Sequence<css::beans::PropertyValue>(list.begin(), static_cast<sal_Int32>(list.size()));
}

// The process-wide UNO environment of our side of the pipe, made once.
Reference<css::uno::XComponentContext> LocalContext(std::string& failure) {
  // Function-local statics: the first caller bootstraps, and every later caller gets the same
  // context or the same failure text. A failed bootstrap is never retried in this process.
  static std::once_flag once;
  static Reference<css::uno::XComponentContext> context;
  static std::string startFailure;
  // call_once runs the lambda at most once even if two sessions start on different threads; the
  // others wait until it finishes.
  std::call_once(once, [] {
    // A write to the pipe of an office that has just died must come back as an error, not end us.
    ::signal(SIGPIPE, SIG_IGN);
    // The bootstrap file path is joined at compile time from the program directory macro; it must
    // be set before defaultBootstrap_InitialComponentContext runs, or that call will not find the
    // office's runtime.
    rtl::Bootstrap::set(OUString("URE_BOOTSTRAP"),
                        OUString("vnd.sun.star.pathname:" TALLIMO_LO_PROGRAM_DIR "/fundamentalrc"));
    try {
      // On an exception, context stays empty, and the caller's is() check turns that into the
      // stored message.
      context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const css::uno::Exception& e) {
      startFailure = std::string(msg::kOfficeStartFailed) + "\n(" + Utf8(e.Message) + ")";
    }
  });
  // Copied on every call, so a caller's failure string is emptied after success and filled with
  // the same text after a failed start.
  failure = startFailure;
  return context;
}

// A relative path is made absolute against the current working directory before conversion. False
// means either step failed and url must not be used.
bool FileUrl(const std::string& path, OUString& url) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) return false;
  return osl::FileBase::getFileURLFromSystemPath(U(absolute.string()), url) == osl::FileBase::E_None;
}

// Calc's reference form of a sheet name: quoted, inner quotes doubled.
OUString QuotedSheetName(const std::string& name) {
  // Example: the name O'Brien becomes 'O''Brien'; the quotes are always added, even when the name
  // needs none.
  return "'" + U(name).replaceAll(OUString("'"), OUString("''")) + "'";
}

// Colour 0 makes every line this file writes black; only style and width vary.
css::table::BorderLine2 Line(sal_Int16 style, sal_uInt32 width) {
  css::table::BorderLine2 line;
  line.Color = 0;
  line.LineStyle = style;
  line.LineWidth = width;
  return line;
}

// All flags start false and each case sets only the lines it draws, so the office is told which
// lines are meant. Those KindOf reads back: widths 2, 30 and 60 come back as Hairline, Thin and
// Double.
css::table::TableBorder2 BorderFor(BorderRule rule) {
  // Widths in 1/100 mm, as the Excel export maps them: 2 hairline, 30 thin, 60 double.
  css::table::TableBorder2 border;
  // Flags must be cleared explicitly; the struct's defaults are not relied on.
  border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = false;
  border.IsHorizontalLineValid = border.IsVerticalLineValid = border.IsDistanceValid = false;
  switch (rule) {
    case BorderRule::HairlineFrame: {
      // HairlineFrame draws the outer frame and every inner line between cells of the range, not
      // only the edges.
      const css::table::BorderLine2 hair = Line(css::table::BorderLineStyle::SOLID, 2);
      border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = hair;
      border.HorizontalLine = border.VerticalLine = hair;
      border.IsTopLineValid = border.IsBottomLineValid = border.IsLeftLineValid = border.IsRightLineValid = true;
      border.IsHorizontalLineValid = border.IsVerticalLineValid = true;
      break;
    }
    case BorderRule::TopThin:
      border.TopLine = Line(css::table::BorderLineStyle::SOLID, 30);
      border.IsTopLineValid = true;
      break;
    case BorderRule::BottomDouble:
      border.BottomLine = Line(css::table::BorderLineStyle::DOUBLE_THIN, 60);
      border.IsBottomLineValid = true;
      break;
  }
  return border;
}

// Classifies a border read from a cell into the few kinds this program tells apart.
LineKind KindOf(const css::table::BorderLine2& line) {
  // Some lines report LineWidth 0 and carry their width in parts. Example: outer 30, inner 0,
  // distance 0 gives 30 and so Thin. Outer 5, inner 5, distance 5 gives 15.
  const sal_uInt32 width = line.LineWidth != 0
                               ? line.LineWidth
                               : static_cast<sal_uInt32>(line.OuterLineWidth + line.InnerLineWidth + line.LineDistance);
  // A line with a style but zero width counts as no line at all.
  if (line.LineStyle == css::table::BorderLineStyle::NONE || width == 0) return LineKind::None;
  if (line.LineStyle == css::table::BorderLineStyle::DOUBLE ||
      line.LineStyle == css::table::BorderLineStyle::DOUBLE_THIN) {
    return LineKind::Double;
  }
  // Every non-solid, non-double style, dashed or dotted for example, is Other whatever its width.
  if (line.LineStyle != css::table::BorderLineStyle::SOLID) return LineKind::Other;
  // Thresholds sit between the widths BorderFor writes: 2 falls at or below 10, and 30 falls at or
  // below 40. A solid line wider than 40, such as 60, is Other.
  if (width <= 10) return LineKind::Hairline;
  if (width <= 40) return LineKind::Thin;
  return LineKind::Other;
}

// The pipe by which an office finds another one on the same profile: "SingleOfficeIPC_" and
// the MD5 of the profile URL's UTF-16 text, each byte in hex without leading zero.
std::string SingleInstancePipe(const std::string& profileUrl) {
  // The digest runs over the raw UTF-16 code units, hence the length times sizeof(sal_Unicode),
  // not over UTF-8 bytes.
  const OUString url = U(profileUrl);
  sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
  if (rtl_digest_MD5(url.getStr(), static_cast<sal_uInt32>(url.getLength()) * sizeof(sal_Unicode), digest,
                     sizeof digest) != rtl_Digest_E_None) {
    // An empty name is returned on digest failure. Connect still passes it on to AddPipe.
    return {};
  }
  std::string name = "SingleOfficeIPC_";
  static const char* hex = "0123456789abcdef";
  // Worked bytes: 5 gives "5", 200 gives 200>>4 = 12 then 200&15 = 8, so "c8". A 16-byte digest
  // therefore yields between 16 and 32 hex characters.
  for (const sal_uInt8 byte : digest) {
    if (byte >= 16) name += hex[byte >> 4];
    name += hex[byte & 15];
  }
  return name;
}

// Whether the office read the document with a workbook filter (Excel or Calc), not as text.
bool ReadAsWorkbook(const Reference<css::lang::XComponent>& document) {
  // A component that is not a model has no load arguments to inspect and is treated as not a
  // workbook.
  const Reference<css::frame::XModel> model(document, UNO_QUERY);
  if (!model.is()) return false;
  const Sequence<css::beans::PropertyValue> arguments = model->getArgs();
  // Only the first FilterName argument decides; no FilterName at all means false.
  for (const css::beans::PropertyValue& argument : arguments) {
    OUString filter;
    if (argument.Name != "FilterName" || !(argument.Value >>= filter)) continue;
    // Matches any filter naming Excel, the calc-prefixed native filters, the OOXML Calc filter and
    // the legacy StarOffice XML filter.
    return filter.indexOf("Excel") >= 0 || filter.startsWith("calc") || filter.startsWith("Calc Office Open XML") ||
           filter == "StarOffice XML (Calc)";
  }
  return false;
}

// Holds one office process, one document and a 1-based current sheet index, and routes every
// office call through Call. The sheet lookups are cached in mutable members and cleared together
// whenever the document changes.
class LibreOfficeSession final : public TemplateDesigner {
 public:
  // process_ is declared before watchdog_, so it is built first and destroyed last. The expiry
  // lambda, which kills the process, can therefore never outlive process_.
  explicit LibreOfficeSession(const LibreOfficeOptions& options)
      : process_(options), watchdog_([this] { process_.Kill(); }) {}
  // Quit runs before any member is destroyed, so the office is told to end while the connection
  // still exists. quit_ makes the call from Start's failure path and this one harmless together.
  ~LibreOfficeSession() override { Quit(); }

  void Connect();

  bool OpenTemplate(const std::string& path) override;
  int SheetCount() override;
  bool SelectSheet(int index) override;
  int CurrentSheet() const override { return current_; }
  // A single value is sent as a one-row, one-column block through the same path as SetValues.
  bool SetValue(int row, int column, const CellValue& value) override { return SetValues(row, column, {{value}}); }
  bool SetValues(int top, int left, const std::vector<CellRow>& rows) override;
  bool SetAlignment(const CellRange& range, HorizontalAlign horizontal, bool verticalCentre, bool indent) override;
  bool SetShrinkToFit(const std::vector<CellRange>& ranges) override;
  bool SetNumberFormat(const std::vector<CellRange>& ranges, const std::string& format) override;
  bool Merge(const CellRange& range) override;
  bool SetBorders(const std::vector<CellRange>& ranges, BorderRule rule) override;
  bool CopySheetAfter(int source, int after) override;
  bool SetSheetName(int index, const std::string& name) override;
  std::string SheetName(int index) override;
  bool RemoveSheet(int index) override;
  bool AddSheetLink(int row, int column, const std::string& sheetName) override;
  bool PrintSheet(int index, const std::string& printerName) override;
  using SpreadsheetSession::SaveAs;
  bool SaveAs(const std::string& path, WorkbookFormat format) override;
  void Quit() override;

  std::optional<CellValue> ValueAt(int row, int column) override;
  std::optional<std::vector<CellRow>> ValuesIn(const CellRange& range) override;
  std::optional<bool> IsEmpty(int row, int column) override;
  std::optional<CellLook> LookAt(int row, int column) override;
  std::optional<CellRange> MergedArea(int row, int column) override;
  std::vector<CellLink> LinksAt(int row, int column) override;

  bool NewWorkbook() override;
  bool AppendSheet(const std::string& name) override;
  bool SetDefaultFont(const std::string& fontName, double points) override;
  bool SetFont(const CellRange& range, double points, bool bold) override;
  bool SetColumnWidths(const std::vector<int>& widthsMm100) override;
  bool SetRowHeight(int row, int heightMm100) override;
  bool SetPageLayout(const PageLayout& layout) override;

 private:
  // Runs body under the watchdog; any exception becomes the failure message given.
  template <typename Body>
  bool Call(const std::string& failure, Body&& body) {
    // Once the session has failed, no further call reaches the office; the first failure message
    // is the one that stays.
    if (!Ok()) return false;
    // Without a desktop, from a failed or skipped Connect or after Quit, the call fails with its
    // own message and no watchdog is armed.
    if (!desktop_.is()) return Fail(failure);
    // If body blocks past callTimeout, for example on a hung office, the watchdog kills the
    // process group. The blocked call then returns with an exception, which FailWith reports as a
    // hang.
    watchdog_.Arm(process_.Options().callTimeout);
    try {
      // Every body runs here, so an exception thrown inside one, including the RuntimeExceptions
      // thrown on purpose in this file, becomes a failure message rather than leaving the session.
      body();
      watchdog_.Disarm();
      return true;
    } catch (const css::uno::Exception& e) {
      watchdog_.Disarm();
      return FailWith(failure, Utf8(e.Message));
    } catch (const std::exception& e) {
      watchdog_.Disarm();
      return FailWith(failure, e.what());
    }
  }
  bool FailWith(const std::string& failure, const std::string& detail) {
    // A fired watchdog or a dead process overrides whatever the exception said: the user sees the
    // hang message, and detail is dropped.
    if (watchdog_.Fired() || !process_.Running()) return Fail(msg::kOfficeHung);
    if (detail.empty()) return Fail(failure);
    // A reason the user can act on (a full disk, no permission) goes on the line below the
    // message; the office's own words stay as the detail after it.
    const std::string reason = msg::OfficeErrorReason(detail);
    // Result shape: failure, then on a new line the reason if msg::OfficeErrorReason found one,
    // then the office's words in brackets on a last line.
    return Fail(failure + (reason.empty() ? std::string() : "\n" + reason) + "\n(" + detail + ")");
  }

  // The thrown exception is caught by Call like any office error, so "no workbook is open" appears
  // as the detail.
  Reference<css::sheet::XSpreadsheetDocument> Document() const {
    Reference<css::sheet::XSpreadsheetDocument> document(document_, UNO_QUERY);
    if (!document.is()) throw css::uno::RuntimeException("no workbook is open");
    return document;
  }
  // The workbook's sheets, looked up once per workbook: every call over the pipe counts.
  Reference<css::sheet::XSpreadsheets> NamedSheets() const {
    // Cached until CloseDocument or Quit clears it; a new document must never see the previous
    // document's sheets.
    if (!namedSheets_.is()) namedSheets_ = Document()->getSheets();
    return namedSheets_;
  }
  Reference<css::container::XIndexAccess> Sheets() const {
    // The index view is the same sheets object queried for a second interface, so both caches
    // always refer to one document.
    if (!indexedSheets_.is()) indexedSheets_.set(NamedSheets(), UNO_QUERY_THROW);
    return indexedSheets_;
  }
  Reference<css::sheet::XSpreadsheet> Sheet(int index) const {
    // index is 1-based; 0 or a number past the count makes getByIndex throw, which Call reports.
    return Reference<css::sheet::XSpreadsheet>(Sheets()->getByIndex(index - 1), UNO_QUERY_THROW);
  }
  // The current sheet, looked up once until the sheets change.
  Reference<css::sheet::XSpreadsheet> Current() const {
    // Held until SetCurrent or CloseDocument clears it; sheet inserts and removals call SetCurrent
    // so that a stale sheet is not used.
    if (!currentSheet_.is()) currentSheet_ = Sheet(current_);
    return currentSheet_;
  }
  // Takes any int; the range is checked only where callers check it, as in SelectSheet.
  void SetCurrent(int index) {
    current_ = index;
    currentSheet_.clear();
  }
  Reference<css::table::XCellRange> Range(const CellRange& range) const {
    // CellRange is 1-based rows and columns; the office takes 0-based column, row, column, row.
    // Example: top 2, left 3, bottom 5, right 4 becomes (2, 1, 3, 4).
    return Current()->getCellRangeByPosition(range.left - 1, range.top - 1, range.right - 1, range.bottom - 1);
  }
  Reference<css::table::XCell> Cell(int row, int column) const {
    // Column first, then row, both made 0-based.
    return Current()->getCellByPosition(column - 1, row - 1);
  }
  Reference<css::beans::XPropertySet> RangeProperties(const CellRange& range) const {
    return Reference<css::beans::XPropertySet>(Range(range), UNO_QUERY_THROW);
  }
  // One range, or many as one collection, so that one call sets a property on all of them
  // (the office applies it to each range of the collection).
  Reference<css::beans::XPropertySet> RangesProperties(const std::vector<CellRange>& ranges) const {
    // A single range skips making a collection. The multi-range callers return before calling this
    // with an empty list.
    if (ranges.size() == 1) return RangeProperties(ranges.front());
    const Reference<css::sheet::XSheetCellRangeContainer> collection(
        Factory()->createInstance("com.sun.star.sheet.SheetCellRanges"), UNO_QUERY_THROW);
    // The collection always lies on the current sheet, turned to its 0-based position.
    const sal_Int16 sheet = static_cast<sal_Int16>(current_ - 1);
    Sequence<css::table::CellRangeAddress> addresses(static_cast<sal_Int32>(ranges.size()));
    css::table::CellRangeAddress* address = addresses.getArray();
    for (const CellRange& range : ranges) {
      *address++ =
          css::table::CellRangeAddress(sheet, range.left - 1, range.top - 1, range.right - 1, range.bottom - 1);
    }
    // false keeps the ranges as given rather than merging neighbouring ones.
    collection->addRangeAddresses(addresses, false);
    return Reference<css::beans::XPropertySet>(collection, UNO_QUERY_THROW);
  }
  Reference<css::lang::XMultiServiceFactory> Factory() const {
    // The document is also the factory for its own objects: range collections, text fields and
    // page number fields.
    return Reference<css::lang::XMultiServiceFactory>(document_, UNO_QUERY_THROW);
  }
  void CloseDocument();

  // Declared before watchdog_, whose expiry handler uses it; see the constructor.
  LibreOfficeProcess process_;
  Watchdog watchdog_;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XDesktop2> desktop_;
  Reference<css::lang::XComponent> document_;
  // 1-based; 0 until a workbook is opened or created.
  int current_ = 0;
  mutable Reference<css::sheet::XSpreadsheet> currentSheet_;
  mutable Reference<css::sheet::XSpreadsheets> namedSheets_;
  mutable Reference<css::container::XIndexAccess> indexedSheets_;
  // Counts every sheet copy over the session's life, across workbooks, so copy names keep rising.
  int copies_ = 0;
  bool quit_ = false;
};

// Order matters: the local UNO context must exist before the office starts, and the office must be
// running before its pipe can be resolved.
void LibreOfficeSession::Connect() {
  std::string failure;
  const Reference<css::uno::XComponentContext> local = LocalContext(failure);
  if (!local.is()) {
    Fail(failure);
    return;
  }
  if (!process_.Start(failure)) {
    Fail(failure);
    return;
  }
  // The office makes this pipe itself; registering it here lets the process's cleanup remove it
  // with the profile.
  process_.AddPipe(SingleInstancePipe(process_.ProfileUrl()));
  const LibreOfficeOptions& options = process_.Options();
  // Resolves the office's component context over the private pipe with the urp protocol.
  const OUString url = "uno:pipe,name=" + U(process_.PipeName()) + ";urp;StarOffice.ComponentContext";
  // The loop's own deadline ends waiting after startTimeout. The watchdog, five seconds later,
  // covers a single resolve or Desktop::create call that blocks. Example: a 20 s startTimeout
  // gives up retrying at 20 s, and the process is killed at 25 s.
  const auto deadline = std::chrono::steady_clock::now() + options.startTimeout;
  watchdog_.Arm(options.startTimeout + std::chrono::seconds(5));
  try {
    const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    Reference<css::uno::XInterface> remote;
    // Retries every 25 ms while the pipe is not yet open. A break leaves remote empty, and that
    // ends in the start-failed message below.
    while (!remote.is()) {
      try {
        remote = resolver->resolve(url);
      } catch (const css::connection::NoConnectException&) {
        // The office opens its pipe a few hundred milliseconds after it starts.
        if (!process_.Running() || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    }
    if (remote.is()) {
      // UNO_QUERY_THROW throws if the remote object lacks the interface, and the outer catch turns
      // that into the start failure with detail.
      context_.set(remote, UNO_QUERY_THROW);
      desktop_ = css::frame::Desktop::create(context_);
    }
  } catch (const css::uno::Exception& e) {
    watchdog_.Disarm();
    Fail(std::string(msg::kOfficeStartFailed) + "\n(" + Utf8(e.Message) + ")");
    return;
  }
  watchdog_.Disarm();
  // Covers both the timed-out loop and a process that exited before opening its pipe.
  if (!desktop_.is()) Fail(msg::kOfficeStartFailed);
}

// Safe to repeat: with no document it returns at once.
void LibreOfficeSession::CloseDocument() {
  if (!document_.is()) return;
  try {
    Reference<css::util::XCloseable> closeable(document_, UNO_QUERY);
    if (closeable.is()) {
      // true hands ownership to the document, so the office closes it itself once it is free,
      // instead of refusing.
      closeable->close(true);
    } else {
      document_->dispose();
    }
  } catch (const css::uno::Exception&) {
    // A document that refuses to close goes with the office.
  }
  // Cleared even when closing failed, so that nothing below uses a document that may still be
  // open.
  document_.clear();
  currentSheet_.clear();
  namedSheets_.clear();
  indexedSheets_.clear();
}

bool LibreOfficeSession::OpenTemplate(const std::string& path) {
  // Checked before the file tests, so a failed session reports its first failure, not a missing
  // template.
  if (!Ok()) return false;
  std::error_code error;
  // A missing path or a folder gives the template-missing message without touching the office.
  if (!fs::is_regular_file(path, error)) return Fail(msg::TemplateMissing(path));
  OUString url;
  if (!FileUrl(path, url)) return Fail(msg::TemplateUnreadable(path));
  return Call(msg::TemplateUnreadable(path), [&] {
    // The previous workbook is closed before loading, so a failed load leaves no workbook open,
    // not the old one.
    CloseDocument();
    Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
    // An untitled copy: the template is read, never written, and no macro of it runs.
    const Sequence<css::beans::PropertyValue> arguments = Properties({
        Property("Hidden", Any(true)),
        Property("AsTemplate", Any(true)),
        Property("ReadOnly", Any(true)),
        Property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        Property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
    });
    // "_blank" puts the document in a new frame of its own.
    document_ = loader->loadComponentFromURL(url, "_blank", 0, arguments);
    Reference<css::sheet::XSpreadsheetDocument> workbook(document_, UNO_QUERY);
    // Both tests are needed: a spreadsheet document can come from a text import, which only the
    // filter name reveals.
    if (!workbook.is() || !ReadAsWorkbook(document_)) {
      // Anything else would be read as text into a sheet and filled as if it were the template.
      CloseDocument();
      throw css::uno::RuntimeException("not a workbook");
    }
    // Every freshly opened workbook starts on its first sheet.
    SetCurrent(1);
  });
}

bool LibreOfficeSession::NewWorkbook() {
  return Call(msg::kWriteFailed, [&] {
    CloseDocument();
    Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
    const Sequence<css::beans::PropertyValue> arguments = Properties({Property("Hidden", Any(true))});
    // Makes a new empty Calc workbook from the office's factory URL rather than from a file.
    document_ = loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, arguments);
    // Called for its throw: a component that is not a spreadsheet ends the call with "no workbook
    // is open".
    Document();
    SetCurrent(1);
  });
}

int LibreOfficeSession::SheetCount() {
  int count = 0;
  // On failure count stays 0; the Ok() check below also gives 0 when an earlier failure stopped
  // Call from running.
  Call(msg::kWriteFailed, [&] { count = Sheets()->getCount(); });
  return Ok() ? count : 0;
}

bool LibreOfficeSession::SelectSheet(int index) {
  return Call(msg::kWriteFailed, [&] {
    // Valid indices are 1 through the sheet count.
    if (index < 1 || index > Sheets()->getCount()) throw css::uno::RuntimeException("no such sheet");
    SetCurrent(index);
  });
}

bool LibreOfficeSession::SetValues(int top, int left, const std::vector<CellRow>& rows) {
  // An empty block, or a first row of no cells, writes nothing and returns the session's current
  // state without an office call.
  if (rows.empty() || rows.front().empty()) return Ok();
  return Call(msg::kWriteFailed, [&] {
    // The first row's width sets the width of the whole block.
    const std::size_t width = rows.front().size();
    Sequence<Sequence<Any>> data(static_cast<sal_Int32>(rows.size()));
    Sequence<Any>* out = data.getArray();
    for (const CellRow& row : rows) {
      // Thrown while building, before setDataArray, so a ragged block writes no cell at all.
      if (row.size() != width) throw css::uno::RuntimeException("rows of unequal length");
      Sequence<Any> cells(static_cast<sal_Int32>(width));
      Any* cell = cells.getArray();
      for (const CellValue& value : row) {
        if (const double* number = std::get_if<double>(&value)) {
          *cell++ <<= *number;
        } else {
          *cell++ <<= U(std::get<std::string>(value));
        }
      }
      *out++ = cells;
    }
    // Example: top 2, left 3, with 2 rows of 4 cells covers rows 2 to 3 and columns 3 to 6;
    // setDataArray requires the range to match the array's size exactly.
    const CellRange range{top, left, top + static_cast<int>(rows.size()) - 1, left + static_cast<int>(width) - 1};
    Reference<css::sheet::XCellRangeData> target(Range(range), UNO_QUERY_THROW);
    target->setDataArray(data);
  });
}

bool LibreOfficeSession::SetAlignment(const CellRange& range, HorizontalAlign horizontal, bool verticalCentre,
                                      bool indent) {
  return Call(msg::kWriteFailed, [&] {
    // HorizontalAlign::Standard and any other value fall through to STANDARD.
    css::table::CellHoriJustify justify = css::table::CellHoriJustify_STANDARD;
    switch (horizontal) {
      case HorizontalAlign::Left:
        justify = css::table::CellHoriJustify_LEFT;
        break;
      case HorizontalAlign::Centre:
        justify = css::table::CellHoriJustify_CENTER;
        break;
      case HorizontalAlign::Right:
        justify = css::table::CellHoriJustify_RIGHT;
        break;
      case HorizontalAlign::Distributed:
        justify = css::table::CellHoriJustify_BLOCK;
        break;
      default:
        break;
    }
    // All in one call; the names go in alphabetical order, as the office wants them.
    std::vector<OUString> names{"HoriJustify"};
    std::vector<Any> values{Any(justify)};
    if (horizontal == HorizontalAlign::Distributed) {
      names.emplace_back("HoriJustifyMethod");
      // Distributed needs both BLOCK and the DISTRIBUTE method; LookAt reads this pair back as
      // Distributed and BLOCK alone as Other.
      values.emplace_back(css::table::CellJustifyMethod::DISTRIBUTE);
    }
    if (indent) {
      // One indent level, the width Excel gives it.
      names.emplace_back("ParaIndent");
      // LookAt treats any positive ParaIndent as indented, so this exact value is not needed to
      // read it back.
      values.emplace_back(sal_Int16(353));
    }
    if (verticalCentre) {
      names.emplace_back("VertJustify");
      values.emplace_back(css::table::CellVertJustify2::CENTER);
    }
    const Reference<css::beans::XMultiPropertySet> properties(Range(range), UNO_QUERY_THROW);
    properties->setPropertyValues(Sequence<OUString>(names.data(), static_cast<sal_Int32>(names.size())),
                                  Sequence<Any>(values.data(), static_cast<sal_Int32>(values.size())));
  });
}

bool LibreOfficeSession::SetShrinkToFit(const std::vector<CellRange>& ranges) {
  // An empty list is no work and makes no office call.
  if (ranges.empty()) return Ok();
  return Call(msg::kWriteFailed, [&] { RangesProperties(ranges)->setPropertyValue("ShrinkToFit", Any(true)); });
}

bool LibreOfficeSession::SetNumberFormat(const std::vector<CellRange>& ranges, const std::string& format) {
  if (ranges.empty()) return Ok();
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::util::XNumberFormats> formats =
        Reference<css::util::XNumberFormatsSupplier>(document_, UNO_QUERY_THROW)->getNumberFormats();
    const css::lang::Locale locale;
    // The same default locale is used for lookup and for adding, so a format code added once is
    // found by later calls instead of being added again.
    sal_Int32 key = formats->queryKey(U(format), locale, false);
    // A negative key means the code is not yet known to this document; addNew throws on a code the
    // office cannot parse, and Call reports that.
    if (key < 0) key = formats->addNew(U(format), locale);
    RangesProperties(ranges)->setPropertyValue("NumberFormat", Any(key));
  });
}

bool LibreOfficeSession::Merge(const CellRange& range) {
  // Merges the range into one cell; true is the office's merge flag.
  return Call(msg::kWriteFailed, [&] { Reference<css::util::XMergeable>(Range(range), UNO_QUERY_THROW)->merge(true); });
}

bool LibreOfficeSession::SetBorders(const std::vector<CellRange>& ranges, BorderRule rule) {
  if (ranges.empty()) return Ok();
  // BorderFor marks as valid only the lines a rule draws, so the TopThin rule, for example, sets
  // just the top edge of each range.
  return Call(msg::kWriteFailed,
              [&] { RangesProperties(ranges)->setPropertyValue("TableBorder2", Any(BorderFor(rule))); });
}

bool LibreOfficeSession::CopySheetAfter(int source, int after) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::sheet::XSpreadsheets> sheets = NamedSheets();
    // Sheet(source) is 1-based and throws for a bad index before anything is copied.
    const OUString sourceName = Reference<css::container::XNamed>(Sheet(source), UNO_QUERY_THROW)->getName();
    // A passing name that no account can clash with; the writer renames the copy at once.
    OUString copyName;
    // The loop skips names already in the workbook; the counter only grows, so each pass tries a
    // new name.
    do {
      copyName = "tallimo-copy-" + OUString::number(++copies_);
    } while (sheets->hasByName(copyName));
    // after is 1-based but passed as the 0-based insert position, which places the copy just
    // behind sheet after. Example: after 2 puts the copy at position 3.
    sheets->copyByName(sourceName, copyName, static_cast<sal_Int16>(after));
    // Sheets behind the insert point move up one. Example: current 3, after 2, so current becomes
    // 4 and still names the same sheet.
    SetCurrent(current_ > after ? current_ + 1 : current_);
  });
}

bool LibreOfficeSession::SetSheetName(int index, const std::string& name) {
  std::string given;
  if (!Call(msg::kWriteFailed, [&] {
        const Reference<css::container::XNamed> sheet(Sheet(index), UNO_QUERY_THROW);
        sheet->setName(U(name));  // refuses silently: the name read back tells
        given = Utf8(sheet->getName());
      })) {
    return false;
  }
  // A name the office altered or refused fails with its own message even though the office call
  // succeeded.
  return given == name ? true : Fail(msg::SheetNameRefused(name));
}

std::string LibreOfficeSession::SheetName(int index) {
  std::string name;
  Call(msg::kWriteFailed,
       [&] { name = Utf8(Reference<css::container::XNamed>(Sheet(index), UNO_QUERY_THROW)->getName()); });
  // Empty when the call failed; callers tell that apart from an empty name by checking Ok().
  return name;
}

bool LibreOfficeSession::RemoveSheet(int index) {
  return Call(msg::kWriteFailed, [&] {
    // Removal goes by name, so the name is read first through the 1-based index.
    const OUString name = Reference<css::container::XNamed>(Sheet(index), UNO_QUERY_THROW)->getName();
    NamedSheets()->removeByName(name);
    const int count = Sheets()->getCount();
    // Examples with three sheets: current 3 and removing 2 gives 2; removing the current last
    // sheet gives count 2, so 2; current 2 and removing 2 keeps 2, which is now the former third
    // sheet.
    SetCurrent(current_ > index || current_ > count ? current_ - 1 : current_);
  });
}

bool LibreOfficeSession::AddSheetLink(int row, int column, const std::string& sheetName) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::text::XText> text(Cell(row, column), UNO_QUERY_THROW);
    const Reference<css::text::XTextContent> field(Factory()->createInstance("com.sun.star.text.TextField.URL"),
                                                   UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> properties(field, UNO_QUERY_THROW);
    // Example: sheet Jan gives "#'Jan'.A1", a link into the same workbook at cell A1 of that
    // sheet.
    properties->setPropertyValue("URL", Any("#" + QuotedSheetName(sheetName) + ".A1"));
    properties->setPropertyValue("Representation", Any(U(sheetName)));
    // Any earlier cell content is cleared, so the link becomes the cell's only text.
    text->setString(OUString());
    // The cell takes fields only at a cursor of its own text.
    const Reference<css::text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoEnd(false);
    text->insertTextContent(Reference<css::text::XTextRange>(cursor, UNO_QUERY_THROW), field, false);
  });
}

bool LibreOfficeSession::PrintSheet(int index, const std::string& printerName) {
  // The printer name is part of the failure message, so the user sees which printer the failure
  // concerns.
  return Call(msg::PrintFailed(printerName), [&] {
    const Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
    const Reference<css::frame::XController> controller = model->getCurrentController();
    // The office prints the selected sheet, the active one, but the view of a hidden document
    // keeps no selection of its own; shown (to nobody: the office is headless) it does.
    controller->getFrame()->getContainerWindow()->setVisible(true);
    const Reference<css::sheet::XSpreadsheetView> view(controller, UNO_QUERY_THROW);
    // index is 1-based like every sheet index here; the sheet made active is the one printed.
    view->setActiveSheet(Sheet(index));
    const Reference<css::view::XPrintable> printable(document_, UNO_QUERY_THROW);
    // An empty name leaves the office's current printer as it is.
    if (!printerName.empty()) {
      printable->setPrinter(Properties({Property("Name", Any(U(printerName)))}));
      // An unknown printer is not refused, only replaced: check what the office took.
      OUString chosen;
      for (const css::beans::PropertyValue& property : printable->getPrinter()) {
        if (property.Name == "Name") property.Value >>= chosen;
      }
      // The detail names the printer the office took instead, so the user can compare.
      if (chosen != U(printerName)) throw css::uno::RuntimeException("printer not found: " + chosen);
    }
    // Wait makes print return only once the job has been handed on, so the watchdog's time limit
    // covers the whole job.
    printable->print(Properties({Property("Wait", Any(true))}));
  });
}

// The office's export filter for each workbook format.
OUString FilterName(WorkbookFormat format) {
  // Xls breaks out to the fallback, as would any value not listed.
  switch (format) {
    case WorkbookFormat::Xlsx:
      return OUString("Calc MS Excel 2007 XML");
    case WorkbookFormat::Ods:
      return OUString("calc8");
    case WorkbookFormat::Xls:
      break;
  }
  return OUString("MS Excel 97");
}

bool LibreOfficeSession::SaveAs(const std::string& path, WorkbookFormat format) {
  // A failed session stops here, before any folder is made beside the target.
  if (!Ok()) return false;
  std::error_code error;
  const fs::path target = fs::absolute(fs::path(path), error);
  // The office would make missing folders on its way; a file goes only where the user chose.
  if (error || target.filename().empty() || !fs::is_directory(target.parent_path(), error)) {
    return Fail(msg::SaveFailed(path));
  }
  // Written into a passing folder beside the target and moved over it only when complete, so
  // that the user's file is either the old one or the complete new one, never half of it. The
  // office's own lock and scratch files land in that folder too, and go with it.
  static int saves = 0;
  // Example: out/report.xlsx, process 4242 and its first save give
  // out/.report.xlsx.tallimo-4242-1.tmp/report.xlsx.
  const fs::path folder = target.parent_path() / ("." + target.filename().string() + ".tallimo-" +
                                                  std::to_string(::getpid()) + "-" + std::to_string(++saves) + ".tmp");
  // create_directory returns false for an existing folder, so a leftover folder of that name fails
  // the save instead of being reused.
  if (!fs::create_directory(folder, error)) return Fail(msg::SaveFailed(path));
  const fs::path temporary = folder / target.filename();
  OUString url;
  bool stored =
      FileUrl(temporary.string(), url) && Call(msg::SaveFailed(path), [&] {
        const Reference<css::frame::XStorable> storable(document_, UNO_QUERY_THROW);
        storable->storeToURL(
            url, Properties({Property("FilterName", Any(FilterName(format))), Property("Overwrite", Any(true))}));
      });
  if (stored) {
    // The folder lies in the target's own directory, so the rename is within one file system and
    // replaces an existing target in one step.
    fs::rename(temporary, target, error);
    stored = !error;
  }
  // Removed on success and failure alike, taking the temporary file and the office's lock files
  // with it.
  fs::remove_all(folder, error);
  // true on success; otherwise the save-failed message unless Call already set one.
  return stored || Fail(msg::SaveFailed(path));
}

void LibreOfficeSession::Quit() {
  // Repeat calls, from the destructor after Start's own Quit, return at once.
  if (quit_) return;
  quit_ = true;
  // An office already dead or never connected gets no calls; only cleanup and Stop follow.
  if (desktop_.is() && process_.Running()) {
    // Closing and terminating get 15 s in all before the watchdog kills the process group.
    watchdog_.Arm(std::chrono::seconds(15));
    CloseDocument();
    try {
      desktop_->terminate();
    } catch (const css::uno::Exception&) {
      // The connection may break while the office ends; that is the end we asked for.
    }
    watchdog_.Disarm();
  }
  // Every remote reference is dropped before Stop, so none is used after the process is gone.
  document_.clear();
  currentSheet_.clear();
  namedSheets_.clear();
  indexedSheets_.clear();
  desktop_.clear();
  context_.clear();
  // Stop waits up to 5 s for the office to exit on its own after terminate, then ends the whole
  // group and removes the profile.
  process_.Stop(std::chrono::seconds(5));
}

std::optional<CellValue> LibreOfficeSession::ValueAt(int row, int column) {
  // nullopt means the read failed; an empty cell reads as an empty string.
  std::optional<CellValue> value;
  Call(msg::kWriteFailed, [&] {
    const Reference<css::table::XCell> cell = Cell(row, column);
    switch (cell->getType()) {
      case css::table::CellContentType_EMPTY:
        value = std::string();
        break;
      case css::table::CellContentType_VALUE:
        value = cell->getValue();
        break;
      // Text and formula cells both come back as the cell's shown text, never as a formula or a
      // number.
      default:
        value = Utf8(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
        break;
    }
  });
  return value;
}

std::optional<std::vector<CellRow>> LibreOfficeSession::ValuesIn(const CellRange& range) {
  // nullopt on failure, so a failed read is never taken for an empty range.
  std::optional<std::vector<CellRow>> rows;
  Call(msg::kWriteFailed, [&] {
    const Sequence<Sequence<Any>> data =
        Reference<css::sheet::XCellRangeData>(Range(range), UNO_QUERY_THROW)->getDataArray();
    std::vector<CellRow> result;
    for (const Sequence<Any>& line : data) {
      CellRow row;
      for (const Any& cell : line) {
        double number = 0;
        OUString text;
        // Anything that does not extract as a number is read as text; if that fails too, the cell
        // becomes an empty string.
        if (cell >>= number) {
          row.emplace_back(std::in_place_type<double>, number);
        } else {
          cell >>= text;
          row.emplace_back(Utf8(text));
        }
      }
      result.push_back(std::move(row));
    }
    rows = std::move(result);
  });
  return rows;
}

std::optional<bool> LibreOfficeSession::IsEmpty(int row, int column) {
  std::optional<bool> empty;
  // nullopt on failure, told apart from a definite false.
  Call(msg::kWriteFailed, [&] { empty = Cell(row, column)->getType() == css::table::CellContentType_EMPTY; });
  return empty;
}

std::optional<CellLook> LibreOfficeSession::LookAt(int row, int column) {
  std::optional<CellLook> look;
  Call(msg::kWriteFailed, [&] {
    const Reference<css::beans::XPropertySet> properties(Cell(row, column), UNO_QUERY_THROW);
    CellLook result;
    // Each property is read with >>=; one that fails to extract leaves the default set here.
    css::table::CellHoriJustify justify = css::table::CellHoriJustify_STANDARD;
    properties->getPropertyValue("HoriJustify") >>= justify;
    sal_Int32 method = 0;
    properties->getPropertyValue("HoriJustifyMethod") >>= method;
    switch (justify) {
      case css::table::CellHoriJustify_STANDARD:
        result.horizontal = HorizontalAlign::Standard;
        break;
      case css::table::CellHoriJustify_LEFT:
        result.horizontal = HorizontalAlign::Left;
        break;
      case css::table::CellHoriJustify_CENTER:
        result.horizontal = HorizontalAlign::Centre;
        break;
      case css::table::CellHoriJustify_RIGHT:
        result.horizontal = HorizontalAlign::Right;
        break;
      case css::table::CellHoriJustify_BLOCK:
        // The mirror of SetAlignment: BLOCK counts as Distributed only with the DISTRIBUTE method.
        result.horizontal =
            method == css::table::CellJustifyMethod::DISTRIBUTE ? HorizontalAlign::Distributed : HorizontalAlign::Other;
        break;
      default:
        result.horizontal = HorizontalAlign::Other;
        break;
    }
    sal_Int32 vertical = 0;
    properties->getPropertyValue("VertJustify") >>= vertical;
    result.verticalCentre = vertical == css::table::CellVertJustify2::CENTER;
    sal_Int16 indent = 0;
    properties->getPropertyValue("ParaIndent") >>= indent;
    result.indented = indent > 0;
    bool shrink = false;
    properties->getPropertyValue("ShrinkToFit") >>= shrink;
    result.shrinkToFit = shrink;
    sal_Int32 key = 0;
    // A cell left at "General" leaves numberFormat unset, so only formats actually chosen are
    // reported.
    if (properties->getPropertyValue("NumberFormat") >>= key) {
      const Reference<css::util::XNumberFormats> formats =
          Reference<css::util::XNumberFormatsSupplier>(document_, UNO_QUERY_THROW)->getNumberFormats();
      OUString code;
      formats->getByKey(key)->getPropertyValue("FormatString") >>= code;
      if (code != "General") result.numberFormat = Utf8(code);
    }
    // One BorderLine2 is reused for all four edges; an edge whose value fails to extract leaves
    // that side of result as it was.
    css::table::BorderLine2 line;
    if (properties->getPropertyValue("TopBorder2") >>= line) result.top = KindOf(line);
    if (properties->getPropertyValue("BottomBorder2") >>= line) result.bottom = KindOf(line);
    if (properties->getPropertyValue("LeftBorder2") >>= line) result.left = KindOf(line);
    if (properties->getPropertyValue("RightBorder2") >>= line) result.right = KindOf(line);
    look = result;
  });
  return look;
}

std::optional<CellRange> LibreOfficeSession::MergedArea(int row, int column) {
  std::optional<CellRange> area;
  Call(msg::kWriteFailed, [&] {
    const Reference<css::sheet::XSheetCellRange> cell(
        Current()->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1), UNO_QUERY_THROW);
    // A cursor on a single cell, collapsed to its merged area, covers the whole merge that
    // contains the cell.
    const Reference<css::sheet::XSheetCellCursor> cursor = Current()->createCursorByRange(cell);
    cursor->collapseToMergedArea();
    const css::table::CellRangeAddress address =
        Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
    // Back to 1-based. Example: an unmerged cell at row 4, column 2 gives the range 4,2 to 4,2.
    area = CellRange{address.StartRow + 1, address.StartColumn + 1, address.EndRow + 1, address.EndColumn + 1};
  });
  return area;
}

std::vector<CellLink> LibreOfficeSession::LinksAt(int row, int column) {
  std::vector<CellLink> links;
  Call(msg::kWriteFailed, [&] {
    const Reference<css::text::XTextFieldsSupplier> supplier(Cell(row, column), UNO_QUERY_THROW);
    const Reference<css::container::XEnumeration> fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
      const Reference<css::beans::XPropertySet> field(fields->nextElement(), UNO_QUERY);
      // Only fields with a URL property are links; page numbers and any other fields are skipped.
      if (!field.is() || !field->getPropertySetInfo()->hasPropertyByName("URL")) continue;
      OUString url, text;
      field->getPropertyValue("URL") >>= url;
      field->getPropertyValue("Representation") >>= text;
      // Text first and URL second: the representation and target AddSheetLink writes.
      links.push_back({Utf8(text), Utf8(url)});
    }
  });
  return links;
}

bool LibreOfficeSession::AppendSheet(const std::string& name) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::sheet::XSpreadsheets> sheets = NamedSheets();
    // Inserting at position count puts the new sheet last; the current sheet index is left
    // unchanged.
    sheets->insertNewByName(U(name), static_cast<sal_Int16>(Sheets()->getCount()));
  });
}

bool LibreOfficeSession::SetDefaultFont(const std::string& fontName, double points) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::style::XStyleFamiliesSupplier> supplier(document_, UNO_QUERY_THROW);
    // Changes the Default cell style, so every cell without a font of its own follows, in every
    // sheet.
    const Reference<css::container::XNameAccess> cellStyles(supplier->getStyleFamilies()->getByName("CellStyles"),
                                                            UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> style(cellStyles->getByName("Default"), UNO_QUERY_THROW);
    // Western and Asian font names are both set, so text in either script uses the chosen font.
    for (const char* name : {"CharFontName", "CharFontNameAsian"}) {
      style->setPropertyValue(OUString::createFromAscii(name), Any(U(fontName)));
    }
    for (const char* height : {"CharHeight", "CharHeightAsian"}) {
      // CharHeight is in points and takes a float.
      style->setPropertyValue(OUString::createFromAscii(height), Any(static_cast<float>(points)));
    }
  });
}

bool LibreOfficeSession::SetFont(const CellRange& range, double points, bool bold) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::beans::XPropertySet> properties = RangeProperties(range);
    for (const char* height : {"CharHeight", "CharHeightAsian"}) {
      properties->setPropertyValue(OUString::createFromAscii(height), Any(static_cast<float>(points)));
    }
    // The office's font weights are floats; only bold and normal are written here.
    const float weight = bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL;
    for (const char* name : {"CharWeight", "CharWeightAsian"}) {
      properties->setPropertyValue(OUString::createFromAscii(name), Any(weight));
    }
  });
}

bool LibreOfficeSession::SetColumnWidths(const std::vector<int>& widthsMm100) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::table::XColumnRowRange> sheet(Current(), UNO_QUERY_THROW);
    const Reference<css::table::XTableColumns> columns = sheet->getColumns();
    // Width i goes to column i counting from column A. Columns past the list keep their widths,
    // and an empty list changes nothing.
    for (std::size_t i = 0; i < widthsMm100.size(); ++i) {
      const Reference<css::beans::XPropertySet> column(columns->getByIndex(static_cast<sal_Int32>(i)), UNO_QUERY_THROW);
      // Widths are in 1/100 mm; for example 2500 is 25 mm.
      column->setPropertyValue("Width", Any(static_cast<sal_Int32>(widthsMm100[i])));
    }
  });
}

bool LibreOfficeSession::SetRowHeight(int row, int heightMm100) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::table::XColumnRowRange> sheet(Current(), UNO_QUERY_THROW);
    // row is 1-based; the height is in 1/100 mm.
    const Reference<css::beans::XPropertySet> line(sheet->getRows()->getByIndex(row - 1), UNO_QUERY_THROW);
    line->setPropertyValue("Height", Any(static_cast<sal_Int32>(heightMm100)));
  });
}

bool LibreOfficeSession::SetPageLayout(const PageLayout& layout) {
  return Call(msg::kWriteFailed, [&] {
    const Reference<css::beans::XPropertySet> sheet(Current(), UNO_QUERY_THROW);
    OUString styleName;
    // The sheet's page style is changed in place, so every sheet that uses the same style takes
    // the same layout.
    sheet->getPropertyValue("PageStyle") >>= styleName;
    const Reference<css::style::XStyleFamiliesSupplier> supplier(document_, UNO_QUERY_THROW);
    const Reference<css::container::XNameAccess> pageStyles(supplier->getStyleFamilies()->getByName("PageStyles"),
                                                            UNO_QUERY_THROW);
    const Reference<css::beans::XPropertySet> style(pageStyles->getByName(styleName), UNO_QUERY_THROW);
    const sal_Int32 shortSide = 21000, longSide = 29700;  // A4 in 1/100 mm
    style->setPropertyValue("IsLandscape", Any(layout.landscape));
    style->setPropertyValue("Width", Any(layout.landscape ? longSide : shortSide));
    style->setPropertyValue("Height", Any(layout.landscape ? shortSide : longSide));
    // Example: 15 mm gives 1500 in 1/100 mm, on all four sides.
    const sal_Int32 margin = layout.marginMm * 100;
    for (const char* side : {"TopMargin", "BottomMargin", "LeftMargin", "RightMargin"}) {
      style->setPropertyValue(OUString::createFromAscii(side), Any(margin));
    }
    style->setPropertyValue("CenterHorizontally", Any(true));
    if (layout.fitWidth) {
      // One page wide and, with 0, as many pages tall as needed.
      style->setPropertyValue("ScaleToPagesX", Any(sal_Int16(1)));
      style->setPropertyValue("ScaleToPagesY", Any(sal_Int16(0)));
    }
    style->setPropertyValue("HeaderIsOn", Any(false));
    style->setPropertyValue("FooterIsOn", Any(layout.pageNumbers));
    if (layout.pageNumbers) {
      Reference<css::sheet::XHeaderFooterContent> footer;
      // A style without this content leaves the footer on but empty.
      style->getPropertyValue("RightPageFooterContent") >>= footer;
      if (footer.is()) {
        footer->getLeftText()->setString(OUString());
        footer->getRightText()->setString(OUString());
        const Reference<css::text::XText> centre = footer->getCenterText();
        centre->setString(OUString());
        const Reference<css::text::XTextContent> page(
            Factory()->createInstance("com.sun.star.text.TextField.PageNumber"), UNO_QUERY_THROW);
        centre->insertTextContent(centre->getEnd(), page, false);
        // The edited content is written back to the style, since changes to it take effect only
        // when it is set again.
        style->setPropertyValue("RightPageFooterContent", Any(footer));
      }
    }
    // Repeated rows are set only for a valid 1-based span; otherwise the sheet's print titles are
    // left as they are.
    if (layout.lastRepeatedRow >= layout.firstRepeatedRow && layout.firstRepeatedRow > 0) {
      const Reference<css::sheet::XPrintAreas> areas(sheet, UNO_QUERY_THROW);
      // Column 0 to 0 with 0-based rows. Example: rows 1 to 3 become rows 0 to 2 of the current
      // sheet.
      areas->setTitleRows(css::table::CellRangeAddress(static_cast<sal_Int16>(current_ - 1), 0,
                                                       layout.firstRepeatedRow - 1, 0, layout.lastRepeatedRow - 1));
      areas->setPrintTitleRows(true);
    }
  });
}

// The session is returned even when it failed; the caller must check Ok(), and a failed one has
// already quit and stopped its process.
std::unique_ptr<LibreOfficeSession> Start(const LibreOfficeOptions& options) {
  auto session = std::make_unique<LibreOfficeSession>(options);
  session->Connect();
  if (!session->Ok()) session->Quit();
  return session;
}

}  // namespace

// Both public entry points share Start; they differ only in the interface the caller receives.
std::unique_ptr<SpreadsheetSession> StartLibreOfficeSession(const LibreOfficeOptions& options) {
  return Start(options);
}

std::unique_ptr<TemplateDesigner> StartTemplateDesigner(const LibreOfficeOptions& options) { return Start(options); }

}  // namespace tallimo
