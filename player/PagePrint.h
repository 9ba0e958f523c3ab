#pragma once
// Printing of title pages: the current page of a page window, or every page of the title,
// each scaled onto a sheet with a footer, on the printer the learner chooses.

class CWndPage;

// With a page window: prints its current page (the Print Current Page action). Without one:
// prints the pages of the title in display order (a framed title: the pages of its content
// frame, with the fixed frames around them). Shows the print dialog first; a cancelled dialog
// prints nothing, and a title with no pages shows "No pages to print.".
void PrintTitlePages(CWndPage* page_window);

// Where printed content of width x height goes: a logical page of at least 640 x 830 units,
// mapped isotropically onto the sheet's printable area, and the content's corner on it
// (centred). Content larger than 640 x 830 enlarges the logical page, so it prints smaller.
struct PrintPlacement {
  int logical_width = 640;
  int logical_height = 830;
  int x = 0;
  int y = 0;
};
PrintPlacement PlaceOnSheet(int content_width, int content_height);
