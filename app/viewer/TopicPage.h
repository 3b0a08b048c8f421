#pragma once
// A topic as a page of Qt's rich text, for QTextBrowser: the same fonts and
// colours as the HTML site's pages, code in a fixed-pitch font, pictures as
// images the page's document is given separately.
#include <QImage>
#include <QString>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

#include "compiler/HelpModel.h"

namespace qm::viewer {

// Link addresses inside the viewer's pages:
//   topic:ID            a jump to a topic of this help
//   topic:ID?popup      a popup; "?window=NAME" for a secondary window
// Jumps into other help files get the library reference's address, as on
// the HTML site, and web links theirs (http/https); what has none is shown as
// plain text.
QUrl TopicUrl(const std::string& id, const QString& how = {});

// The address a hotspot's target leads to; empty for a macro that is not a web link.
QUrl LinkUrl(const compiler::TLink& link);

struct TPage {
  QString Html;
  std::vector<std::pair<QUrl, QImage>> Images;  // to add to the document as resources
};

// One topic as a page. Problems are shown as lines at the end, each naming
// the file and what is wrong; Folders are where "{bmc file}" pictures are
// looked for. Embedded: for a popup, with a plain title and no band.
TPage RenderTopic(const compiler::TTopic& topic, const std::vector<compiler::TProblem>& problems,
                  const std::vector<std::string>& folders, bool embedded = false);

// A page that holds nothing but the problems of a file that gave no topics.
TPage RenderProblems(const std::string& file, const std::vector<compiler::TProblem>& problems);

// A picture of the topic model as an image; a null image when its data is
// not a picture this can draw.
QImage PictureImage(const compiler::TPicture& picture, const std::vector<std::string>& folders);

// The fonts and colours shared with the HTML site's stylesheet.
QString PageStyleSheet();

}  // namespace qm::viewer
