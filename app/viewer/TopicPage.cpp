#include "viewer/TopicPage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>

#include "compiler/Png.h"
#include "compiler/SiteMap.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm::viewer {

namespace {

using compiler::TInline;
using compiler::TLink;
using compiler::TParagraph;
using compiler::TPicture;
using compiler::TStyle;

// The HTML site's look (its style sheet, in what Qt's rich text can show):
// a sans-serif body, headings in the accent colour on a band, section
// captions small and muted, code in fixed pitch on a grey block, links
// without underline.
constexpr const char* kBodyFont = "'Segoe UI', 'Noto Sans', 'DejaVu Sans', Arial, sans-serif";
constexpr const char* kCodeFont = "'Cascadia Mono', 'DejaVu Sans Mono', Consolas, 'Courier New', monospace";
constexpr const char* kInk = "#1f2328";
constexpr const char* kMuted = "#59636e";
constexpr const char* kAccent = "#1d4f86";
constexpr const char* kBand = "#eaf0f7";
constexpr const char* kLink = "#0a58b5";
constexpr const char* kCodeBack = "#f6f8fa";
constexpr const char* kProblemColor = "#a40000";
constexpr int kPixelsPerInch = 96;

QString Escaped(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped(); }

int TwipsToPixels(int twips) { return twips * kPixelsPerInch / 1440; }

bool IsBlank(const TParagraph& paragraph) {
  for (const TInline& piece : paragraph.Inlines) {
    if (piece.Kind == TInline::TKind::Picture) return false;
    if (piece.Kind == TInline::TKind::Text && piece.Text.find_first_not_of(" \t\r\n\xa0") != std::string::npos)
      return false;
  }
  return true;
}

// Every piece with text passes Test (blank pieces aside), and there is one.
template <typename TTest>
bool AllText(const TParagraph& paragraph, TTest test) {
  bool any = false;
  for (const TInline& piece : paragraph.Inlines) {
    if (piece.Kind == TInline::TKind::Text && piece.Text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (piece.Kind != TInline::TKind::Text || !test(piece)) return false;
    any = true;
  }
  return any;
}

std::size_t TextLength(const TParagraph& paragraph) {
  std::size_t length = 0;
  for (const TInline& piece : paragraph.Inlines) length += piece.Text.size();
  return length;
}

QString ParagraphStyle(const TParagraph& paragraph) {
  QString css;
  if (paragraph.LeftIndent != 0) css += QStringLiteral("margin-left:%1px;").arg(TwipsToPixels(paragraph.LeftIndent));
  if (paragraph.RightIndent != 0) css += QStringLiteral("margin-right:%1px;").arg(TwipsToPixels(paragraph.RightIndent));
  if (paragraph.FirstIndent != 0) css += QStringLiteral("text-indent:%1px;").arg(TwipsToPixels(paragraph.FirstIndent));
  if (paragraph.Align == 'c') css += QLatin1String("text-align:center;");
  if (paragraph.Align == 'r') css += QLatin1String("text-align:right;");
  if (paragraph.Align == 'j') css += QLatin1String("text-align:justify;");
  return css;
}

class TPageWriter {
 public:
  TPageWriter(const std::vector<std::string>& folders, bool embedded) : FFolders(folders), FEmbedded(embedded) {}

  // The paragraphs of one region, as the site sets them: the fixed region's
  // first bold line is the heading (links after its line break go on a line
  // of their own), short bold lines are captions, lines all in code are code
  // blocks.
  void Paragraphs(const compiler::TTopic& topic, bool fixed) {
    bool headingDone = !fixed;
    for (const TParagraph& paragraph : topic.Body) {
      if (paragraph.NonScrolling != fixed || IsBlank(paragraph)) continue;
      const std::vector<TInline>& pieces = paragraph.Inlines;
      const QString style = ParagraphStyle(paragraph);
      if (!headingDone) {
        headingDone = true;
        const bool bold = std::any_of(pieces.begin(), pieces.end(), [](const TInline& piece) {
          return piece.Kind == TInline::TKind::Text && piece.Style.Bold && !piece.Link;
        });
        if (bold) {
          std::size_t split = 0;
          while (split < pieces.size() && pieces[split].Kind != TInline::TKind::LineBreak) ++split;
          Heading(pieces, 0, split);
          if (split + 1 < pieces.size()) {
            FHtml += QStringLiteral("<p style=\"margin-top:4px; margin-bottom:0px;\">");
            Inlines(pieces, split + 1, pieces.size(), false);
            FHtml += QLatin1String("</p>");
          }
          continue;
        }
      }
      if (!fixed && !FEmbedded && TextLength(paragraph) < 80 &&
          AllText(paragraph, [](const TInline& piece) { return piece.Style.Bold && !piece.Style.Code && !piece.Link; })) {
        FHtml += QStringLiteral("<p style=\"margin-top:16px; margin-bottom:4px; font-size:8pt; font-weight:bold; "
                                "letter-spacing:1px; color:%1; %2\">")
                     .arg(QLatin1String(kMuted), style);
        Inlines(pieces, 0, pieces.size(), true, true);
        FHtml += QLatin1String("</p>");
        continue;
      }
      if (AllText(paragraph, [](const TInline& piece) { return piece.Style.Code && !piece.Link; })) {
        FHtml += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"%1\" "
                                "style=\"margin-top:4px; margin-bottom:8px;\"><tr><td><p style=\"white-space:pre-wrap; %2\">")
                     .arg(QLatin1String(kCodeBack), style);
        Inlines(pieces, 0, pieces.size(), false);
        FHtml += QLatin1String("</p></td></tr></table>");
        continue;
      }
      FHtml += QStringLiteral("<p style=\"margin-top:4px; margin-bottom:8px; %1\">").arg(style);
      Inlines(pieces, 0, pieces.size(), false);
      FHtml += QLatin1String("</p>");
    }
  }

  void Heading(const std::vector<TInline>& pieces, std::size_t from, std::size_t to) {
    if (FEmbedded) {
      FHtml += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:4px; font-weight:bold; color:%1;\">")
                   .arg(QLatin1String(kAccent));
    } else {
      FHtml += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; font-size:15pt; font-weight:bold; color:%1;\">")
                   .arg(QLatin1String(kAccent));
    }
    Inlines(pieces, from, to, true);
    FHtml += QLatin1String("</p>");
  }

  void Raw(const QString& html) { FHtml += html; }
  QString Html() const { return FHtml; }
  std::vector<std::pair<QUrl, QImage>> TakeImages() { return std::move(FImages); }

 private:
  // Heading text takes the heading's own colour and size; Upper sets captions in capitals.
  void Inlines(const std::vector<TInline>& pieces, std::size_t from, std::size_t to, bool heading, bool upper = false) {
    for (std::size_t at = from; at < to;) {
      if (pieces[at].Link) {
        // A hotspot is every neighbouring piece with the same target.
        const TLink& link = *pieces[at].Link;
        std::size_t end = at;
        while (end < to && pieces[end].Link && *pieces[end].Link == link) ++end;
        Hotspot(link, pieces, at, end, heading);
        at = end;
      } else {
        Piece(pieces[at++], heading, false, upper);
      }
    }
  }

  void Hotspot(const TLink& link, const std::vector<TInline>& pieces, std::size_t from, std::size_t to, bool heading) {
    const QUrl url = LinkUrl(link);
    if (url.isEmpty()) {
      // No page to go to: muted, with what it names as its tip.
      const std::string tip = link.IsMacro ? "help macro: " + link.Target
                              : !link.File.empty() ? "in " + link.File : "missing topic " + link.Target;
      FHtml += QStringLiteral("<span title=\"%1\" style=\"color:%2;\">").arg(Escaped(tip), QLatin1String(kMuted));
      for (std::size_t at = from; at < to; ++at) Piece(pieces[at], heading, true);
      FHtml += QLatin1String("</span>");
      return;
    }
    const bool external = url.scheme() != QLatin1String("topic");
    const bool popup = !external && url.hasQuery();
    QString css = QStringLiteral("text-decoration:none;");
    if (link.Prefix == '%') css += QLatin1String("color:inherit;");
    else if (popup) css = QStringLiteral("text-decoration:underline;");
    FHtml += QStringLiteral("<a href=\"%1\" style=\"%2\">").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), css);
    for (std::size_t at = from; at < to; ++at) Piece(pieces[at], heading, link.Prefix == '%');
    FHtml += QLatin1String("</a>");
    if (external) FHtml += QStringLiteral("<span style=\"font-size:7pt; color:%1;\">&#8599;</span>").arg(QLatin1String(kMuted));
  }

  void Piece(const TInline& piece, bool heading, bool keepColour, bool upper = false) {
    switch (piece.Kind) {
      case TInline::TKind::Text: {
        const TStyle& style = piece.Style;
        QString css;
        if (style.Bold && !heading) css += QLatin1String("font-weight:bold;");
        if (style.Italic) css += QLatin1String("font-style:italic;");
        if (style.Code) css += QStringLiteral("font-family:%1;").arg(QLatin1String(kCodeFont));
        if (!heading && (!piece.Link || keepColour) && style.Color && *style.Color != 0)
          css += QStringLiteral("color:#%1;").arg(*style.Color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        // Sizes relative to the body's ten points.
        if (!heading && style.HalfPoints > 0 && style.HalfPoints != 20)
          css += QStringLiteral("font-size:%1px;").arg(15.0 * style.HalfPoints / 20.0);
        QString text = Escaped(piece.Text);
        if (upper) text = text.toUpper();
        if (!piece.Link && style.Underline) text = QStringLiteral("<u>%1</u>").arg(text);
        if (!piece.Link && style.Strike) text = QStringLiteral("<s>%1</s>").arg(text);
        FHtml += css.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(css, text);
        break;
      }
      case TInline::TKind::Tab:
        FHtml += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;");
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
      FHtml += QStringLiteral("<span style=\"color:%1\">[%2]</span>").arg(QLatin1String(kMuted), Escaped(name));
      return;
    }
    const QUrl url(QStringLiteral("picture:%1").arg(FImages.size()));
    FImages.emplace_back(url, image);
    FHtml += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" style=\"vertical-align:middle\"/>&nbsp;")
                 .arg(url.toString())
                 .arg(image.width())
                 .arg(image.height());
  }

  const std::vector<std::string>& FFolders;
  bool FEmbedded;
  QString FHtml;
  std::vector<std::pair<QUrl, QImage>> FImages;
};

void ProblemLines(TPageWriter& writer, const std::vector<compiler::TProblem>& problems) {
  for (const compiler::TProblem& problem : problems) {
    const std::string file = QFileInfo(QString::fromUtf8(problem.File.c_str())).fileName().toStdString();
    writer.Raw(QStringLiteral("<p style=\"margin-top:8px; color:%1\">&#9888; %2: %3</p>")
                   .arg(QLatin1String(kProblemColor), Escaped(file), Escaped(problem.Message)));
  }
}

}  // namespace

QString PageStyleSheet() {
  return QStringLiteral("body { font-family: %1; font-size: 15px; color: %2; }"
                        "a { color: %3; text-decoration: none; }")
      .arg(QLatin1String(kBodyFont), QLatin1String(kInk), QLatin1String(kLink));
}

QUrl TopicUrl(const std::string& id, const QString& how) {
  QUrl url;
  url.setScheme(QStringLiteral("topic"));
  url.setPath(QString::fromUtf8(id.c_str()));
  if (!how.isEmpty()) url.setQuery(how);
  return url;
}

QUrl LinkUrl(const TLink& link) {
  if (link.IsMacro) {
    // ExecFile(http://...), JumpWWW(...): a web link; other macros do nothing here.
    static const QRegularExpression web(QStringLiteral("(https?://[^\\s\"'),]+)"));
    const QRegularExpressionMatch match = web.match(QString::fromUtf8(link.Target.c_str()));
    return match.hasMatch() ? QUrl(match.captured(1)) : QUrl();
  }
  // Into another help file: the library reference online, as on the site.
  if (!link.File.empty()) return QUrl(QString::fromUtf8(compiler::ReferenceAddress(link, compiler::kDefaultReferenceUrl).c_str()));
  if (link.Target.empty()) return {};
  if (link.Kind == TLink::TKind::Popup) return TopicUrl(link.Target, QStringLiteral("popup"));
  if (!link.Window.empty() && link.Window != "main")
    return TopicUrl(link.Target, QStringLiteral("window=") + QString::fromUtf8(link.Window.c_str()));
  return TopicUrl(link.Target);
}

QImage PictureImage(const TPicture& picture, const std::vector<std::string>& folders) {
  std::string file;
  if (picture.Format == TPicture::TFormat::FileReference) {
    for (const std::string& folder : folders) {
      try {
        file = ReadFileBytes(folder + "/" + picture.FileName, compiler::kMaxPictureFileBytes);
        break;
      } catch (const EAppError&) {
      }
    }
    if (file.empty()) return {};
  }
  // The site's decoder and size cap; Qt only draws what it has passed.
  compiler::TDecodedPicture decoded;
  std::string error;
  if (!compiler::DecodePicture(picture, file.empty() ? std::string_view(picture.Data) : file, decoded, error)) return {};
  if (!decoded.Web.empty())
    return QImage::fromData(reinterpret_cast<const uchar*>(decoded.Web.data()), static_cast<int>(decoded.Web.size()));
  const compiler::TRgbImage& pixels = decoded.Image;
  return QImage(pixels.Pixels.data(), pixels.Width, pixels.Height, pixels.Width * 3, QImage::Format_RGB888).copy();
}

TPage RenderTopic(const compiler::TTopic& topic, const std::vector<compiler::TProblem>& problems,
                  const std::vector<std::string>& folders, bool embedded) {
  TPageWriter writer(folders, embedded);
  const bool hasFixed = std::any_of(topic.Body.begin(), topic.Body.end(), [](const TParagraph& paragraph) {
    return paragraph.NonScrolling && !IsBlank(paragraph);
  });
  writer.Raw(QStringLiteral("<html><body>"));
  if (embedded) {
    writer.Raw(QStringLiteral("<div>"));
    writer.Paragraphs(topic, true);
  } else {
    // The fixed region as a band across the top, as on the site.
    writer.Raw(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"12\" bgcolor=\"%1\"><tr><td>")
                   .arg(QLatin1String(kBand)));
    if (hasFixed) {
      writer.Paragraphs(topic, true);
    } else {
      writer.Raw(QStringLiteral("<p style=\"margin:0px; font-size:15pt; font-weight:bold; color:%1;\">%2</p>")
                     .arg(QLatin1String(kAccent), Escaped(topic.Title.empty() && !topic.Ids.empty() ? topic.Ids.front() : topic.Title)));
    }
    writer.Raw(QStringLiteral("</td></tr></table><div style=\"margin-left:16px; margin-right:16px; margin-top:6px;\">"));
  }
  writer.Paragraphs(topic, false);
  ProblemLines(writer, problems);
  writer.Raw(QStringLiteral("</div></body></html>"));
  return {writer.Html(), writer.TakeImages()};
}

TPage RenderProblems(const std::string& file, const std::vector<compiler::TProblem>& problems) {
  std::vector<std::string> none;
  TPageWriter writer(none, false);
  writer.Raw(QStringLiteral("<html><body><table width=\"100%\" cellspacing=\"0\" cellpadding=\"12\" bgcolor=\"%1\"><tr><td>"
                            "<p style=\"margin:0px; font-size:15pt; font-weight:bold; color:%2;\">%3</p></td></tr></table>"
                            "<div style=\"margin-left:16px; margin-right:16px;\">")
                 .arg(QLatin1String(kBand), QLatin1String(kAccent), Escaped(file)));
  ProblemLines(writer, problems);
  writer.Raw(QStringLiteral("</div></body></html>"));
  return {writer.Html(), {}};
}

}  // namespace qm::viewer
