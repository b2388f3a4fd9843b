#pragma once
// The product's web pages, whose addresses are settings in the program's "settings.ini".

class QString;

enum class TWebPage { OnlineGuide, ContactPage };

QString WebPageAddress(TWebPage page);
// Opens the page in the system's web browser; false when no web address is set or no browser
// took it.
bool OpenWebPage(TWebPage page);
