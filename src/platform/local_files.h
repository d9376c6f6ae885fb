#pragma once
// The three text-file operations every other part of the program stores its files with.

#include <QString>
#include <stdexcept>

// A read or write error on a file that exists. The folder and file creation steps
// never raise it: a file that cannot be created simply reads empty and takes no text.
class LocalFileError : public std::runtime_error {
 public:
  LocalFileError(const QString& fileName, const QString& reason);
  const QString& FileName() const { return fileName_; }
  // The text shown to the user.
  const QString& Message() const { return message_; }

 private:
  QString fileName_;
  QString message_;
};

// Every line end (CR, LF or CR LF) as CR LF: the form GetLocalFile reads text back in.
QString NormalizeLineEnds(const QString& text);

// Makes sure the file's folder (with every missing parent) and the file exist.
void CreateLocalFile(const QString& fileName);

// The whole file as Windows-1251 text, each line followed by "\r\n" (a last line without
// a line end gets one too). A missing file is created empty and reads as empty.
QString GetLocalFile(const QString& fileName);

// Replaces the file's content with s, exactly, in Windows-1251. The new content is written
// beside the file and renamed over it, so a failed write leaves the old content whole.
void SaveLocalFile(const QString& fileName, const QString& s);
