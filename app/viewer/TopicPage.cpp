#include "viewer/TopicPage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cstdint>
#include <cstring>

namespace qm::viewer {

namespace {

using compiler::TInline;
using compiler::TLink;
using compiler::TParagraph;
using compiler::TPicture;
using compiler::TStyle;

// The site's look: a sans-serif body, fixed pitch for code, green links.
constexpr const char* kBodyFont = "Arial, Helvetica, 'Liberation Sans', sans-serif";
constexpr const char* kCodeFont = "'Courier New', 'Liberation Mono', monospace";
constexpr const char* kLinkColor = "#007a00";
constexpr const char* kFixedRegion = "#eef1f6";
constexpr const char* kProblemColor = "#a40000";
constexpr int kPixelsPerInch = 96;

QString Escaped(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped(); }

int TwipsToPixels(int twips) { return twips * kPixelsPerInch / 1440; }

std::uint32_t Read32(const std::string& data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
  return value;
}

std::uint16_t Read16(const std::string& data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    static_cast<unsigned char>(data[at + 1]) << 8);
}

void Put32(QByteArray& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A device-independent bitmap (header, colours, pixels) as a .bmp file's bytes.
QImage DibImage(const std::string& dib) {
  const std::uint32_t headerSize = Read32(dib, 0);
  if (headerSize < 12 || headerSize > dib.size()) return {};
  std::uint32_t colours = 0;
  std::uint32_t masks = 0;
  if (headerSize >= 40) {
    const std::uint16_t bits = Read16(dib, 14);
    colours = Read32(dib, 32);
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (headerSize == 40 && Read32(dib, 16) == 3) masks = 12;  // BI_BITFIELDS
  } else {
    const std::uint16_t bits = Read16(dib, 10);
    if (bits <= 8) colours = (1u << bits) * 3 / 4;  // core header: 3-byte entries, counted in 4s below
  }
  if (colours > 256) return {};
  QByteArray file("BM");
  const std::uint32_t offset = 14 + headerSize + masks + colours * 4;
  Put32(file, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(file, 0);
  Put32(file, offset);
  file.append(dib.data(), static_cast<qsizetype>(dib.size()));
  return QImage::fromData(file, "BMP");
}

// A device-dependent bitmap's rows, top row first.
QImage DeviceBitmapImage(const TPicture& picture) {
  const int width = picture.Width;
  const int height = picture.Height;
  int stride = picture.BytesPerLine;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return {};
  QImage::Format format = QImage::Format_Invalid;
  switch (picture.BitsPerPixel) {
    case 1: format = QImage::Format_Mono; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return {};
  }
  const int minStride = (width * picture.BitsPerPixel + 7) / 8;
  if (stride < minStride) stride = (width * picture.BitsPerPixel + 15) / 16 * 2;
  if (static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) > picture.Data.size()) return {};
  QImage image(width, height, format);
  if (format == QImage::Format_Mono) image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int row = 0; row < height; ++row)
    std::memcpy(image.scanLine(row), picture.Data.data() + static_cast<std::size_t>(row) * stride,
                static_cast<std::size_t>(minStride));
  return image;
}

QString SpanStyle(const TStyle& style) {
  QString css;
  if (style.Bold) css += QLatin1String("font-weight:bold;");
  if (style.Italic) css += QLatin1String("font-style:italic;");
  if (style.Code) css += QStringLiteral("font-family:%1;").arg(QLatin1String(kCodeFont));
  if (style.HalfPoints > 0 && style.HalfPoints != 20)
    css += QStringLiteral("font-size:%1pt;").arg(style.HalfPoints / 2.0);
  if (style.Color)
    css += QStringLiteral("color:#%1;").arg(*style.Color, 6, 16, QLatin1Char('0'));
  return css;
}

class TPageWriter {
 public:
  explicit TPageWriter(const std::vector<std::string>& folders) : FFolders(folders) {}

  void Paragraph(const TParagraph& paragraph) {
    QString css = QStringLiteral("margin-top:0px; margin-bottom:0px;");
    if (paragraph.LeftIndent > 0) css += QStringLiteral("margin-left:%1px;").arg(TwipsToPixels(paragraph.LeftIndent));
    if (paragraph.RightIndent > 0) css += QStringLiteral("margin-right:%1px;").arg(TwipsToPixels(paragraph.RightIndent));
    if (paragraph.FirstIndent != 0) css += QStringLiteral("text-indent:%1px;").arg(TwipsToPixels(paragraph.FirstIndent));
    if (IsHeading(paragraph)) css += QLatin1String("margin-top:8px;");
    const char* align = paragraph.Align == 'c' ? "center" : paragraph.Align == 'r' ? "right"
                        : paragraph.Align == 'j' ? "justify" : nullptr;
    FHtml += QStringLiteral("<p style=\"%1\"%2>").arg(css, align ? QStringLiteral(" align=\"%1\"").arg(QLatin1String(align)) : QString());
    const std::vector<TInline>& pieces = paragraph.Inlines;
    for (std::size_t at = 0; at < pieces.size();) {
      // A hotspot is every neighbouring piece with the same target.
      if (pieces[at].Link) {
        const TLink& link = *pieces[at].Link;
        std::size_t end = at;
        while (end < pieces.size() && pieces[end].Link && *pieces[end].Link == link) ++end;
        Hotspot(link, pieces, at, end);
        at = end;
      } else {
        Piece(pieces[at++]);
      }
    }
    FHtml += QLatin1String("</p>");
  }

  void Raw(const QString& html) { FHtml += html; }
  QString Html() const { return FHtml; }
  std::vector<std::pair<QUrl, QImage>> TakeImages() { return std::move(FImages); }

 private:
  // A short paragraph in bold, as the topic writers set "Description" or "Classes".
  static bool IsHeading(const TParagraph& paragraph) {
    if (paragraph.Inlines.empty()) return false;
    for (const TInline& piece : paragraph.Inlines)
      if (piece.Kind != TInline::TKind::Text || !piece.Style.Bold || piece.Link) return false;
    return true;
  }

  void Hotspot(const TLink& link, const std::vector<TInline>& pieces, std::size_t from, std::size_t to) {
    const QUrl url = LinkUrl(link);
    if (url.isEmpty()) {
      for (std::size_t at = from; at < to; ++at) Piece(pieces[at]);
      return;
    }
    QString css;
    if (link.Prefix == '%') css = QStringLiteral("text-decoration:none;color:inherit;");
    else if (link.Prefix == '*') css = QStringLiteral("color:inherit;");
    else if (link.Kind == TLink::TKind::Popup) css = QStringLiteral("text-decoration:underline;text-underline-style:dot-line;");
    FHtml += QStringLiteral("<a href=\"%1\"%2>")
                 .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                      css.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(css));
    for (std::size_t at = from; at < to; ++at) Piece(pieces[at], link.Prefix != 0);
    FHtml += QLatin1String("</a>");
  }

  void Piece(const TInline& piece, bool plainLink = false) {
    switch (piece.Kind) {
      case TInline::TKind::Text: {
        TStyle style = piece.Style;
        // Inside a link the link's colour wins, as on the site; a "%" or "*"
        // hotspot keeps the text's own colour.
        if (piece.Link && !plainLink) style.Color.reset();
        if (piece.Link && plainLink && !style.Color) style.Color = 0;
        const QString css = SpanStyle(style);
        QString text = Escaped(piece.Text);
        if (piece.Style.Underline && !piece.Link) text = QStringLiteral("<u>%1</u>").arg(text);
        if (piece.Style.Strike && !piece.Link) text = QStringLiteral("<s>%1</s>").arg(text);
        FHtml += css.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(css, text);
        break;
      }
      case TInline::TKind::Tab:
        FHtml += QLatin1String("\t");
        break;
      case TInline::TKind::LineBreak:
        FHtml += QLatin1String("<br/>");
        break;
      case TInline::TKind::Picture:
        if (piece.Picture) Picture(*piece.Picture);
        break;
    }
  }

  void Picture(const TPicture& picture) {
    const QImage image = PictureImage(picture, FFolders);
    if (image.isNull()) {
      const std::string name = picture.FileName.empty() ? std::string("picture") : picture.FileName;
      FHtml += QStringLiteral("<span style=\"color:#808080\">[%1]</span>").arg(Escaped(name));
      return;
    }
    const QUrl url(QStringLiteral("picture:%1").arg(FImages.size()));
    FImages.emplace_back(url, image);
    FHtml += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" style=\"vertical-align:middle\"/>")
                 .arg(url.toString())
                 .arg(image.width())
                 .arg(image.height());
  }

  const std::vector<std::string>& FFolders;
  QString FHtml;
  std::vector<std::pair<QUrl, QImage>> FImages;
};

void ProblemLines(TPageWriter& writer, const std::vector<compiler::TProblem>& problems) {
  for (const compiler::TProblem& problem : problems) {
    const std::string file = QFileInfo(QString::fromUtf8(problem.File.c_str())).fileName().toStdString();
    writer.Raw(QStringLiteral("<p style=\"margin-top:6px; color:%1\">&#9888; %2: %3</p>")
                   .arg(QLatin1String(kProblemColor), Escaped(file), Escaped(problem.Message)));
  }
}

}  // namespace

QString PageStyleSheet() {
  return QStringLiteral("body { font-family: %1; font-size: 10pt; color: #000000; }"
                        "a { color: %2; text-decoration: underline; }")
      .arg(QLatin1String(kBodyFont), QLatin1String(kLinkColor));
}

QUrl TopicUrl(const std::string& id, const QString& how) {
  QUrl url;
  url.setScheme(QStringLiteral("topic"));
  url.setPath(QString::fromUtf8(id.c_str()));
  if (!how.isEmpty()) url.setQuery(how);
  return url;
}

QUrl ExternalHelpUrl(const std::string& target, const std::string& helpFile) {
  // The library reference online has a page per class and member, named
  // with a dot where the help ids have an underscore.
  static const QRegularExpression library(QStringLiteral("^(vcl|delphi|clx)\\d*\\.hlp$"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!library.match(QString::fromUtf8(helpFile.c_str())).hasMatch() || target.empty()) return {};
  QString name = QString::fromUtf8(target.c_str());
  name.replace(QLatin1Char('_'), QLatin1Char('.'));
  return QUrl(QStringLiteral("https://docwiki.embarcadero.com/Libraries/en/Special:Search?search=") +
              QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

QUrl LinkUrl(const TLink& link) {
  if (link.IsMacro) {
    // ExecFile(http://...), JumpWWW(...): a web link; other macros do nothing here.
    static const QRegularExpression web(QStringLiteral("(https?://[^\\s\"'),]+)"));
    const QRegularExpressionMatch match = web.match(QString::fromUtf8(link.Target.c_str()));
    return match.hasMatch() ? QUrl(match.captured(1)) : QUrl();
  }
  if (!link.File.empty()) return ExternalHelpUrl(link.Target, link.File);
  if (link.Target.empty()) return {};
  if (link.Kind == TLink::TKind::Popup) return TopicUrl(link.Target, QStringLiteral("popup"));
  if (!link.Window.empty() && link.Window != "main")
    return TopicUrl(link.Target, QStringLiteral("window=") + QString::fromUtf8(link.Window.c_str()));
  return TopicUrl(link.Target);
}

QImage PictureImage(const TPicture& picture, const std::vector<std::string>& folders) {
  switch (picture.Format) {
    case TPicture::TFormat::Png:
    case TPicture::TFormat::Jpeg:
      return QImage::fromData(QByteArray(picture.Data.data(), static_cast<qsizetype>(picture.Data.size())));
    case TPicture::TFormat::Dib:
      return DibImage(picture.Data);
    case TPicture::TFormat::WindowsBitmap:
      return DeviceBitmapImage(picture);
    case TPicture::TFormat::FileReference:
      for (const std::string& folder : folders) {
        const QString path = QString::fromUtf8((folder + "/" + picture.FileName).c_str());
        if (QFileInfo(path).isFile()) {
          QImage image(path);
          if (!image.isNull()) return image;
        }
      }
      return {};
  }
  return {};
}

TPage RenderTopic(const compiler::TTopic& topic, const std::vector<compiler::TProblem>& problems,
                  const std::vector<std::string>& folders) {
  TPageWriter writer(folders);
  writer.Raw(QStringLiteral("<html><body>"));
  std::size_t at = 0;
  if (!topic.Body.empty() && topic.Body.front().NonScrolling) {
    // The fixed region at the top, set off as on the site.
    writer.Raw(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"%1\"><tr><td>")
                   .arg(QLatin1String(kFixedRegion)));
    for (; at < topic.Body.size() && topic.Body[at].NonScrolling; ++at) writer.Paragraph(topic.Body[at]);
    writer.Raw(QStringLiteral("</td></tr></table>"));
  }
  writer.Raw(QStringLiteral("<div style=\"margin-left:6px; margin-right:6px; margin-top:4px\">"));
  for (; at < topic.Body.size(); ++at) writer.Paragraph(topic.Body[at]);
  ProblemLines(writer, problems);
  writer.Raw(QStringLiteral("</div></body></html>"));
  return {writer.Html(), writer.TakeImages()};
}

TPage RenderProblems(const std::string& file, const std::vector<compiler::TProblem>& problems) {
  std::vector<std::string> none;
  TPageWriter writer(none);
  writer.Raw(QStringLiteral("<html><body><div style=\"margin:6px\"><p style=\"font-size:12pt; font-weight:bold\">%1</p>")
                 .arg(Escaped(file)));
  ProblemLines(writer, problems);
  writer.Raw(QStringLiteral("</div></body></html>"));
  return {writer.Html(), {}};
}

}  // namespace qm::viewer
