/*
 * Puts together the texts the world build shows: refusals before it starts, the progress line of
 * each stage, and one report at its end. Refusals and stage lines go through MLT, which takes an
 * English text followed by pairs of language and translation; the end report bypasses it. Nothing
 * is kept between calls, so a text depends only on the arguments and the chosen language. An empty
 * end report is a result of its own: BuildEnd then opens no message box.
 */
#include "edit/world/build_messages.h"

#include "base/mlt.h"

namespace MV::Edit {
Str BuildErrorTitle() {
  // The inner call's result is the outer call's default text, so Chinese, which the outer list
  // doesn't name, passes through it unchanged. A language in neither list, German here, gets the
  // English.
  return MLT(MLT(u"Error", LANG_CHINESE, u"错误"), LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE, u"Erro");
}

Str BuildSaveFirstText() {
  return MLT(MLT(u"Please Save the World first", LANG_CHINESE, u"请先保存世界"), LANG_POLISH, u"Proszę pierw zapisać świat",
             LANG_GERMAN, u"Bitte speichern Sie die Welt zuerst", LANG_RUSSIAN, u"Пожалуйста сохраните мир сперва",
             LANG_PORTUGUESE, u"Por favor, Salve o Mundo primeiro");
}

Str BuildCleanFolderText(const Str& folder) {
  return MLT(MLT(Str(u"Error cleaning \"") + folder + u"\" folder", LANG_CHINESE, Str(u"清除文件夹\"") + folder + u"\" 错误"),
             LANG_POLISH, Str(u"Błąd podczas czyszczenia katalogu \"") + folder + u"\"", LANG_GERMAN,
             Str(u"Error beim cleanen des \"") + folder + u"\" Ordners", LANG_RUSSIAN,
             Str(u"Ошибка при очистке папки \"") + folder + u"\"", LANG_PORTUGUESE,
             Str(u"Erro a limpar a pasta \"") + folder + u"\"");
}

Str BuildCleanFileText(const Str& file) {
  const Str text =
      MLT(MLT(Str(u"Error cleaning \"") + file + u"\" file", LANG_CHINESE, Str(u"清除文件\"") + file + u"\" 错误"),
          LANG_POLISH, Str(u"Błąd podczas czyszczenia pliku \"") + file + u"\"", LANG_GERMAN,
          Str(u"Error beim cleanen der \"") + file + u"\" Datei", LANG_RUSSIAN,
          Str(u"Ошибка при очистке файла \"") + file + u"\"", LANG_PORTUGUESE,
          Str(u"Erro a limpar o ficheiro \"") + file + u"\"");
  // Joined on after the language is chosen, so this line is English below every translation.
  return text + u"\nFiles deleted before it stay deleted; nothing was built.";
}

Str BuildCleanFirstText() {
  // The \n marks alone break the message's lines: adjacent literals are joined into one, so a
  // literal split in the source adds no break.
  return MLT(MLT(u"Can't update only the visible part,\nbecause previous build used different World Settings.\nPlease "
                 u"perform clean first.",
                 LANG_CHINESE, u"不能只更新可见的部分\n因为提前建立用了不同的世界设置。\n请先执行清理"),
             LANG_POLISH,
             u"Nie można zaktualizować tylko widocznych obszarów,\nponieważ poprzednia kompilacja używa innych ustawień "
             u"świata.\nProszę wykońać pierw czyszczenie.",
             LANG_GERMAN,
             u"Es kann nicht nur der sichtbare Teil aktualisiert werden\nweil der vorherige Build andere World Settings "
             u"benutzt.\nBitte nutzen Sie zuert clean.",
             LANG_RUSSIAN,
             u"Не возможно обновить только видимуя часть,\nт.к. предыдущая сборка использует разные настройки "
             u"мира.\nПожалуйства сделайте очистку сначала.",
             LANG_PORTUGUESE,
             u"Impossivel actualizar a part visível\nporque a antiga compilaçăo usava diferentes configuraçőes do "
             u"Mundo.\nPor favor limpe tudo primeiro");
}

Str BuildStageText(BUILD_STAGE stage) {
  // There is no default label: a value outside the nine stages, such as 0, falls through to the
  // empty text at the end. A new stage needs its own case, or its progress line stays blank. No
  // stage has a Chinese text, so Chinese shows the English.
  switch (stage) {
    case BUILD_FLUSH:
      return MLT(u"Flushing Temporary Data", LANG_POLISH, u"Zapisywanie danych tymczasowych", LANG_GERMAN,
                 u"Temporäre Daten speichern", LANG_RUSSIAN, u"Сохранение временных данных", LANG_PORTUGUESE,
                 u"A gravar dados temporários");
    case BUILD_DETECT:
      return MLT(u"Detecting Existing Areas", LANG_POLISH, u"Wykrywanie istniejących obszarów", LANG_GERMAN,
                 u"Vorhandene Gebiete erkennen", LANG_RUSSIAN, u"Поиск существующих областей", LANG_PORTUGUESE,
                 u"A detectar áreas existentes");
    case BUILD_TERRAIN:
      return MLT(u"Generating Terrain", LANG_POLISH, u"Generowanie terenu", LANG_GERMAN, u"Gelände erzeugen",
                 LANG_RUSSIAN, u"Создание ландшафта", LANG_PORTUGUESE, u"A gerar terreno");
    case BUILD_EMBED:
      return MLT(u"Embedding Objects", LANG_POLISH, u"Osadzanie obiektów", LANG_GERMAN, u"Objekte einbetten",
                 LANG_RUSSIAN, u"Встраивание объектов", LANG_PORTUGUESE, u"A embutir objectos");
    case BUILD_OVERLAY:
      return MLT(u"Applying Mesh Overlays", LANG_POLISH, u"Nakładanie nakładek na siatki", LANG_GERMAN,
                 u"Mesh-Overlays anwenden", LANG_RUSSIAN, u"Наложение покрытий на сетки", LANG_PORTUGUESE,
                 u"A aplicar sobreposições de malhas");
    case BUILD_WATER:
      return MLT(u"Applying Water", LANG_POLISH, u"Nakładanie wody", LANG_GERMAN, u"Wasser anwenden", LANG_RUSSIAN,
                 u"Применение воды", LANG_PORTUGUESE, u"A aplicar água");
    // Polish is the only translation here; the other languages show the English for this stage.
    case BUILD_PATHS: return MLT(u"Generating Paths", LANG_POLISH, u"Generowanie ścieżek");
    case BUILD_WAYPOINTS:
      return MLT(u"Saving Waypoints", LANG_POLISH, u"Zapisywanie punktów trasy", LANG_GERMAN, u"Wegpunkte speichern",
                 LANG_RUSSIAN, u"Сохранение путевых точек", LANG_PORTUGUESE, u"A gravar pontos de passagem");
    case BUILD_DONE: return MLT(u"Done", LANG_POLISH, u"Gotowe", LANG_GERMAN, u"Fertig", LANG_RUSSIAN, u"Готово");
  }
  return Str();
}

Str BuildEndText(Bool duplicate_ids, const Memc<Str>& waypoints_unsaved, Int damaged_areas) {
  Str text;
  if (duplicate_ids) text = u"Multiple objects with same UID were found.";
  if (waypoints_unsaved.elms()) {
    // The break is added only when a section stands before this one, so the report never opens
    // with a blank line.
    if (text.is()) text += u"\n";
    text += u"Waypoints not saved:";
    // Each entry brings its break in front: two unsaved waypoints give the heading and two lines
    // below it, with no break left over at the end for the next section.
    for (Int i = 0; i < waypoints_unsaved.elms(); i++) text += Str(u"\n") + waypoints_unsaved[i];
  }
  if (damaged_areas) {
    if (text.is()) text += u"\n";
    // Starting from a Str makes the + append the count as text, 3 giving "Game files of 3 areas";
    // on a bare literal it would move the pointer instead.
    text += Str(u"Game files of ") + damaged_areas + u" areas could not be read back; their later parts are missing.";
  }
  return text;
}
} // namespace MV::Edit
