#include "export/pdf/Imposition.h"

#include "export/ExportError.h"
#include "export/InlineRun.h"
#include "export/pdf/internal/InstructionsPages.h"
#include "export/pdf/internal/PDFReading.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace vellory::PDFRenderer {

namespace {

constexpr double pointsPerMM = 72 / 25.4;

// A number in a content stream: plain decimal, never an exponent, which PDF does not read.
std::string number(double value)
{
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
    std::string_view shown(text, static_cast<std::size_t>(end - text));
    while (shown.back() == '0')
        shown.remove_suffix(1);
    if (shown.back() == '.')
        shown.remove_suffix(1);
    return shown == "-0" ? "0" : std::string(shown);
}

struct PageBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The book's pages as form XObjects in the sheets file, made the first time a side shows a page.
class BookPages {
public:
    BookPages(QPDF& book, QPDF& sheets)
        : sheets_(sheets)
    {
        // Our books list their pages in one flat array: read so, only the pages imposed are parsed.
        // Any other tree is walked whole first.
        QPDFObjectHandle tree = book.getRoot().getKey("/Pages");
        kids_ = tree.getKey("/Kids");
        QPDFObjectHandle count = tree.getKey("/Count");
        if (!kids_.isArray() || !count.isInteger() || count.getIntValue() != kids_.getArrayNItems()) {
            kids_ = QPDFObjectHandle::newArray();
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(book).getAllPages())
                kids_.appendItem(page.getObjectHandle());
        }
        // qpdf checks every object it copies against the page tree of the file it comes from, which
        // it first reads whole: the book is only read here, so its tree is left empty.
        tree.replaceKey("/Kids", QPDFObjectHandle::newArray());
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
    }

    std::int64_t count() { return kids_.getArrayNItems(); }

    struct Placed {
        QPDFObjectHandle form;
        PageBox trim;
    };

    const Placed& page(std::int64_t number)
    {
        auto found = placed_.find(number);
        if (found != placed_.end())
            return found->second;
        QPDFObjectHandle object = kids_.getArrayItem(static_cast<int>(number - 1));
        if (!object.isDictionaryOfType("/Page"))
            throw ExportError::failed(ExportFormat::pdf);
        QPDFPageObjectHelper page(object);
        const auto trim = page.getTrimBox().getArrayAsRectangle();
        QPDFObjectHandle form = formOf(page);
        // The form would be cut to the trim box, taking every picture's bleed with it; the halves
        // of the sheet are clipped at the fold instead.
        form.getDict().replaceKey("/BBox", page.getMediaBox().shallowCopy());
        return placed_
            .emplace(number,
                Placed {sheets_.copyForeignObject(form),
                    {trim.llx, trim.lly, trim.urx - trim.llx, trim.ury - trim.lly}})
            .first->second;
    }

private:
    // The page as a form XObject. The book is read only to be imposed, and each page of ours has one
    // content stream of its own: that stream becomes the form, and its compressed bytes are copied
    // as they are, where qpdf's own form would decompress every page and compress it again.
    static QPDFObjectHandle formOf(QPDFPageObjectHelper& page)
    {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        if (!contents.isStream())
            return page.getFormXObjectForPage(false);
        QPDFObjectHandle dictionary = contents.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dictionary.replaceKey("/Resources", page.getAttribute("/Resources", false).shallowCopy());
        if (QPDFObjectHandle group = page.getAttribute("/Group", false); !group.isNull())
            dictionary.replaceKey("/Group", group.shallowCopy());
        return contents;
    }

    QPDF& sheets_;
    QPDFObjectHandle kids_; // the book's pages in order
    std::map<std::int64_t, Placed> placed_;
};

class SideWriter {
public:
    SideWriter(QPDF& sheets, BookPages& book, double width, double height)
        : sheets_(sheets)
        , book_(book)
        , width_(width)
        , height_(height)
    {
    }

    void add(const SheetPlan::Side& side, bool turned)
    {
        content_ = "q\n";
        xObjects_ = QPDFObjectHandle::newDictionary();
        if (turned)
            content_ += "-1 0 0 -1 " + number(width_) + " " + number(height_) + " cm\n";
        const double fold = width_ / 2;
        const double creep = side.creepMM * pointsPerMM;
        // Each page's edge at the fold lies `creep` past it, and the clip cuts it there.
        if (side.left)
            place(*side.left, 0, fold, [&](const PageBox& trim) { return fold - trim.width + creep; });
        if (side.right)
            place(*side.right, fold, width_ - fold, [&](const PageBox&) { return fold - creep; });
        if (side.collationMark)
            mark(*side.collationMark);
        content_ += "Q\n";

        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey(
            "/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width_, height_)));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xObjects_);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", sheets_.newStream(content_));
        QPDFPageDocumentHelper(sheets_).addPage(
            QPDFPageObjectHelper(sheets_.makeIndirectObject(page)), false);
    }

private:
    template<typename Left> void place(std::int64_t number, double clipX, double clipWidth, Left left)
    {
        if (number < 1 || number > book_.count())
            return;
        const BookPages::Placed& placed = book_.page(number);
        const std::string name = "/P" + std::to_string(number);
        xObjects_.replaceKey(name, placed.form);
        const double x = left(placed.trim) - placed.trim.x;
        const double y = (height_ - placed.trim.height) / 2 - placed.trim.y;
        content_ += "q " + this->number(clipX) + " 0 " + this->number(clipWidth) + " " + this->number(height_)
            + " re W n 1 0 0 1 " + this->number(x) + " " + this->number(y) + " cm " + name + " Do Q\n";
    }

    // A black bar across the fold, one step lower for each signature, so that the folded signatures
    // stacked in order show a staircase down the spine.
    void mark(std::int64_t signature)
    {
        const double step = 8 * pointsPerMM;
        const auto positions
            = std::max<std::int64_t>(1, static_cast<std::int64_t>((height_ - 20 * pointsPerMM) / step));
        const auto index = static_cast<double>((signature - 1) % positions);
        const double x = width_ / 2 - 1.5 * pointsPerMM;
        const double y = height_ - 10 * pointsPerMM - (index + 1) * step;
        content_ += "0 g " + number(x) + " " + number(y) + " " + number(3 * pointsPerMM) + " " + number(step)
            + " re f\n";
    }

    static std::string number(double value) { return PDFRenderer::number(value); }

    QPDF& sheets_;
    BookPages& book_;
    double width_;
    double height_;
    std::string content_;
    QPDFObjectHandle xObjects_;
};

} // namespace

std::vector<std::uint8_t> impose(std::span<const std::uint8_t> bookPDF, const SheetPlan& plan,
    std::string_view title, const ExportProgress& progress)
{
    const Dimensions sheet = landscapeMM(plan.sheetSize);
    const double width = sheet.width * pointsPerMM;
    const double height = sheet.height * pointsPerMM;
    const std::unique_ptr<QPDF> book = readPDF(bookPDF);
    try {
        QPDF sheets;
        sheets.emptyPDF();
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Title",
            QPDFObjectHandle::newUnicodeString(InlineRun::plainText(title) + ", sheets to fold and bind"));
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Vellory"));
        sheets.getTrailer().replaceKey("/Info", sheets.makeIndirectObject(info));

        // Copied pages read their streams from the source file when the sheets are written, so the
        // instructions stay open until then, as the book does.
        std::vector<std::uint8_t> instructionBytes;
        std::unique_ptr<QPDF> instructions;
        if (plan.instructions) {
            instructionBytes = instructionsPDF(plan, title, width, height);
            instructions = readPDF(instructionBytes);
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*instructions).getAllPages())
                QPDFPageDocumentHelper(sheets).addPage(page, false);
        }
        BookPages pages(*book, sheets);
        SideWriter writer(sheets, pages, width, height);
        const std::vector<SheetPlan::Side> sides = plan.sides();
        for (std::size_t index = 0; index < sides.size(); ++index) {
            progress.advance(double(index) / double(sides.size()), imposing);
            const SheetPlan::Side& side = sides[index];
            writer.add(side, !side.front && plan.duplex == DuplexMode::printerLongEdge);
        }

        QPDFWriter output(sheets);
        output.setOutputMemory();
        output.setObjectStreamMode(qpdf_o_generate);
        output.write();
        const auto buffer = output.getBufferSharedPointer();
        progress.report(1, imposing);
        return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
    } catch (const std::runtime_error&) {
        // qpdf's own failures; ours are not runtime errors and pass.
        throw ExportError::failed(ExportFormat::pdf);
    }
}

} // namespace vellory::PDFRenderer
