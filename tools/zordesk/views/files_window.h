// FilesWindow: the received-files window's contents, a bTable listing what
// the broadcast receiver delivered (name, size, time, destination), newest
// last. The ReceivedFiles list tells it of new entries on the broadcast
// thread; it posts the new row count to its table's thread.
#pragma once

#include <memory>

#include "stores/received_files.h"
#include "zor/zoruil.h"

class FilesWindow {
 public:
  FilesWindow(unsigned long id, IWindow* parent, ReceivedFiles& files);
  ~FilesWindow();
  FilesWindow(const FilesWindow&) = delete;
  FilesWindow& operator=(const FilesWindow&) = delete;

  bTable& table() { return m_table; }
  // The text of a cell: column 0 name, 1 size, 2 time (hh:mm:ss), 3 destination.
  static std::string cellText(const ReceivedFile& file, int column);

 private:
  class Painter;
  class RowCount;

  ReceivedFiles& m_files;
  int m_columnIds[4] = {0, 1, 2, 3};
  bTable m_table;
  std::unique_ptr<Painter> m_painter;
  std::unique_ptr<RowCount> m_rowCount;
};
