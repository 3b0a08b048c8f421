#include "viewer/TopicPage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>

#include "compiler/PageLayout.h"
#include "compiler/Png.h"
#include "compiler/SiteMap.h"
#include "text/Errors.h"
#include "text/FileStream.h"

namespace qm::viewer {

namespace {

using compiler::TInline;
using compiler::TLink;
using compiler::TPicture;
using compiler::TStyle;

// The HTML site's look (its style sheet, in what Qt's rich text can show):
// a sans-serif body, headings in the accent colour on a band, section
// captions small and muted, code in fixed pitch on a grey block, links
// without underline.
constexpr const char* kBodyFont = "'Segoe UI', 'Noto Sans', 'DejaVu Sans', Arial, sans-serif";
constexpr const char* kCodeFont = "'Cascadia Mono', 'DejaVu Sans Mono', Consolas, 'Courier New', monospace";
constexpr const char* kInk = QM_PAGE_INK;
constexpr const char* kMuted = QM_PAGE_MUTED;
constexpr const char* kAccent = QM_PAGE_ACCENT;
constexpr const char* kBand = QM_PAGE_BAND;
constexpr const char* kLink = QM_PAGE_LINK;
constexpr const char* kCodeBack = QM_PAGE_CODE_BACK;
constexpr const char* kProblemColor = "#a40000";

QString Escaped(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped(); }

class TPageWriter {
 public:
  TPageWriter(const std::vector<std::string>& folders, bool embedded) : FFolders(folders), FEmbedded(embedded) {}

  // The blocks of one region, in the site's look.
  void Blocks(const std::vector<compiler::TBlock>& blocks) {
    for (const compiler::TBlock& block : blocks) {
      if (block.Paragraph == nullptr) {  // a title of the title text alone
        FHtml += QStringLiteral("<p style=\"margin:0px; font-size:15pt; font-weight:bold; color:%1;\">%2</p>")
                     .arg(QLatin1String(kAccent), Escaped(std::string(block.TitleText)));
        continue;
      }
      const QString style = QString::fromStdString(compiler::ParagraphCss(*block.Paragraph));
      switch (block.Kind) {
        case compiler::TBlock::TKind::Title:
          if (FEmbedded) {
            FHtml += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:4px; font-weight:bold; color:%1;\">")
                         .arg(QLatin1String(kAccent));
          } else {
            FHtml += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; font-size:15pt; font-weight:bold; color:%1;\">")
                         .arg(QLatin1String(kAccent));
          }
          Spans(block);
          FHtml += QLatin1String("</p>");
          break;
        case compiler::TBlock::TKind::HeadLinks:
          FHtml += QStringLiteral("<p style=\"margin-top:4px; margin-bottom:0px;\">");
          Spans(block);
          FHtml += QLatin1String("</p>");
          break;
        case compiler::TBlock::TKind::Section:
          // Section captions in capitals, as the site's style sheet sets them.
          FHtml += QStringLiteral("<p style=\"margin-top:16px; margin-bottom:4px; font-size:8pt; font-weight:bold; "
                                  "letter-spacing:1px; color:%1; %2\">")
                       .arg(QLatin1String(kMuted), style);
          Spans(block, true);
          FHtml += QLatin1String("</p>");
          break;
        case compiler::TBlock::TKind::Code:
          FHtml += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"%1\" "
                                  "style=\"margin-top:4px; margin-bottom:8px;\"><tr><td><p style=\"white-space:pre-wrap; %2\">")
                       .arg(QLatin1String(kCodeBack), style);
          Spans(block);
          FHtml += QLatin1String("</p></td></tr></table>");
          break;
        case compiler::TBlock::TKind::Text:
          FHtml += QStringLiteral("<p style=\"margin-top:4px; margin-bottom:8px; %1\">").arg(style);
          Spans(block);
          FHtml += QLatin1String("</p>");
          break;
      }
    }
  }

  void Raw(const QString& html) { FHtml += html; }
  QString Html() const { return FHtml; }
  std::vector<std::pair<QUrl, QImage>> TakeImages() { return std::move(FImages); }

 private:
  void Spans(const compiler::TBlock& block, bool upper = false) {
    const std::vector<TInline>& pieces = block.Paragraph->Inlines;
    for (const compiler::TSpan& span : block.Spans) {
      if (span.Link) {
        Hotspot(*span.Link, pieces, span.From, span.To, block.Heading());
      } else {
        for (std::size_t at = span.From; at < span.To; ++at) Piece(pieces[at], block.Heading(), false, upper);
      }
    }
  }

  void Hotspot(const TLink& link, const std::vector<TInline>& pieces, std::size_t from, std::size_t to, bool heading) {
    const QUrl url = LinkUrl(link);
    if (url.isEmpty()) {
      // No page to go to: muted, with what it names as its tip.
      FHtml += QStringLiteral("<span title=\"%1\" style=\"color:%2;\">")
                   .arg(Escaped(compiler::NoPageNote(link)), QLatin1String(kMuted));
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
  const std::string& title = topic.Title.empty() && !topic.Ids.empty() ? topic.Ids.front() : topic.Title;
  const compiler::TPageLayout page = compiler::LayOutTopic(topic, title, embedded);
  writer.Raw(QStringLiteral("<html><body>"));
  if (embedded) {
    writer.Raw(QStringLiteral("<div>"));
    writer.Blocks(page.Band);
  } else {
    // The fixed region as a band across the top, as on the site.
    writer.Raw(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"12\" bgcolor=\"%1\"><tr><td>")
                   .arg(QLatin1String(kBand)));
    writer.Blocks(page.Band);
    writer.Raw(QStringLiteral("</td></tr></table><div style=\"margin-left:16px; margin-right:16px; margin-top:6px;\">"));
  }
  writer.Blocks(page.Body);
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
