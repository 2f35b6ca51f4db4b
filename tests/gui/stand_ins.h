/*
 * ScriptedDialogs stands in for every question the windows ask the user. Each question takes the
 * next answer from its own queue and records what it was asked: the start folder or proposed name,
 * or the file and design names. When a queue runs dry, a default answer is given: an empty path
 * (Cancel), Cancel for unsaved changes, no for overwrite, and yes for replacing a design. Tests
 * queue answers before the action that asks and inspect the records afterwards.
 */
#pragma once
// Scripted stand-ins for the questions the windows ask the user.
#include <deque>
#include <string>
#include <vector>

#include "gui/shell/user_dialogs.h"

namespace q3::test {

class ScriptedDialogs : public UserDialogs {
 public:
  std::string OpenSavegame(QWidget*, const std::string& folder) override {
    folders.push_back(folder);
    return Next(openAnswers);
  }
  std::string SaveSavegame(QWidget*, const std::string& folder) override {
    folders.push_back(folder);
    return Next(saveAnswers);
  }
  UnsavedChoice AskSaveChanges(QWidget*, const std::string& fileName) override {
    asked.push_back(fileName);
    if (unsavedAnswers.empty()) return UnsavedChoice::Cancel;
    const UnsavedChoice c = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return c;
  }

  bool AskOverwriteChanged(QWidget*, const std::string& fileName) override {
    askedOverwrite.push_back(fileName);
    if (overwriteAnswers.empty()) return false;
    const bool yes = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return yes;
  }
  std::string ChooseGameFolder(QWidget*, const std::string& start) override {
    folders.push_back(start);
    return Next(folderAnswers);
  }

  std::string SaveShipDesign(QWidget*, const std::string& proposed) override {
    folders.push_back(proposed);
    return Next(saveShipAnswers);
  }
  std::string OpenShipDesign(QWidget*, const std::string& folder) override {
    folders.push_back(folder);
    return Next(openShipAnswers);
  }

  bool AskReplaceDesign(QWidget*, const std::string& design, const std::string& file) override {
    askedReplace.push_back(design + " <- " + file);
    if (replaceAnswers.empty()) return true;
    const bool yes = replaceAnswers.front();
    replaceAnswers.pop_front();
    return yes;
  }

  // This is the only question that records nothing in folders.
  std::string SaveMapImage(QWidget*) override { return Next(mapImageAnswers); }
  std::string SaveJson(QWidget*, const std::string& proposed) override {
    folders.push_back(proposed);
    return Next(saveJsonAnswers);
  }
  std::string OpenJson(QWidget*, const std::string& folder) override {
    folders.push_back(folder);
    return Next(openJsonAnswers);
  }

  std::deque<std::string> saveShipAnswers, openShipAnswers, mapImageAnswers, saveJsonAnswers, openJsonAnswers;
  std::deque<bool> replaceAnswers;                                  // none left: replace
  std::vector<std::string> askedReplace;                            // "design <- file name" per question
  std::deque<std::string> openAnswers, saveAnswers, folderAnswers;  // an empty answer is Cancel
  std::deque<bool> overwriteAnswers;                                // none left: do not overwrite
  std::vector<std::string> askedOverwrite;                          // the files the overwrite question named
  std::deque<UnsavedChoice> unsavedAnswers;
  std::vector<std::string> folders;  // where each file dialog started (a ship export: its proposed name)
  std::vector<std::string> asked;    // the file names the unsaved-changes question named

 private:
  // Taking the front answer removes it, so each answer is used exactly once, in the order it was
  // queued.
  static std::string Next(std::deque<std::string>& answers) {
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace q3::test
