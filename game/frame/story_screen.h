// StoryScreen: everything that tells the story over the game picture -
// subtitles and other timed texts (typewriter or fading), one-line notices,
// the black fade, chapter and day title screens, numbered narrations with a
// voice-over, a dark backdrop and an optional video, and the timed message.
// It also owns the game's slow motion. Each element runs on its own timer;
// the gameplay frame calls the per-frame operations in a fixed order.
//
// Index: texts · fade and timer · slow motion · title · narration and video
#pragma once
#include "base/str.h"
#include "graphics/image.h"
#include "sound/sound.h"
#include "sound/theora.h"

struct StoryScreen {
  static constexpr MV::Int TYPEWRITER = 0, FADING = 1; // presentations

  MV::Bool subtitleShown = false; // set by the gameplay draw while the subtitle is visible
  MV::Flt  slowSpeed = 1;         // time speed while the slow motion recovers
  MV::Flt  slowRate = 1;          // speed regained per second after it ends

  MV::Bool timerArmed = false;
  MV::Flt  timerEnd = 0; // application time

  MV::Str  titleText;
  MV::Bool titleShown = false;
  MV::Flt  titleTime = 0; // real seconds since the title started

  MV::Bool fadeActive = false;
  MV::Flt  fadeIn = 0, fadeHold = 0, fadeOut = 0, fadeTime = 0;
  MV::Int  fadePhase = 0; // 0 in, 1 hold, 2 out

  MV::Sound narration;
  MV::Bool  narrationRunning = false, narrationShowsText = true;
  MV::Str   narrationText;
  MV::Flt   narrationEnd = 0; // application time

  MV::Flt     videoTime = 0, skipHold = 0; // seconds; how long Escape has been held
  MV::Bool    videoPlaying = false;
  MV::Theora  video;

  MV::Int  textStyle = 0;     // of the subtitle
  MV::Bool backdrop = true;
  MV::Int  presentation = FADING;
  MV::Flt  alpha = 0;         // of the fading presentation
  MV::Bool noBand = false;    // no dark band behind the fading presentation
  MV::Image noise;            // 128 x 128 grey noise for the fades

  MV::Str subtitle, lastSubtitle;
  MV::Flt subtitleEnd = 0; // milliseconds (Time.curTimeMs)
  MV::Flt subtitleX = 0, subtitleY = 0;
  MV::Str notice;
  MV::Flt noticeEnd = 0; // milliseconds

  MV::Flt typeTimer = 0;
  MV::Int typeCount = 0;

  MV::Bool slowActive = false;
  MV::Flt  slowEnd = 0; // milliseconds

  StoryScreen() = default;
  StoryScreen(const StoryScreen&) = delete;
  StoryScreen& operator=(const StoryScreen&) = delete;

  // --- texts ---
  void showSubtitle(MV::Str text);
  void showSubtitleFor(MV::Str text, MV::Flt seconds);
  void showSubtitleSeconds(MV::Str text, MV::Int seconds);
  void showTypewriter(MV::Str text);
  void showTextAt(MV::Str text, MV::Flt x, MV::Flt y, MV::Flt seconds);
  void showText(MV::Str text, MV::Flt seconds, MV::Flt x, MV::Flt y, MV::Int presentation, MV::Bool noBand);
  void showNotice(MV::Str text);
  void showShortNotice(MV::Str text);
  MV::Str subtitleText() const { return subtitle; }
  MV::Str noticeText() const { return notice; }
  // The subtitle, while its end lies ahead (the gameplay draw's test).
  void drawTexts();

  // --- fade and timer ---
  void fade(MV::Flt in, MV::Flt hold, MV::Flt out);
  void resetFade(); // the fade and the timed message
  void drawFade();
  void setTimer(MV::Flt seconds);
  void drawTimerText();

  // --- slow motion ---
  void slowMotion(MV::Flt milliseconds, MV::Flt speed);

  // --- title ---
  void showTitle(MV::Str text);
  void draw();

  // --- narration and video ---
  void startNarration(MV::Int number, MV::Bool showText);
  void update();
  void updateVideo();
  void stopVideo();
  void createVideo(MV::Str file); // ends the program when the video cannot be opened
  void narrationSound(MV::Bool on);

  // The noise image.
  void load();

 private:
  void setText(MV::Str&& text, MV::Int style, MV::Flt x, MV::Flt y, MV::Int presentation, MV::Bool backdrop,
               MV::Bool noBand, MV::Flt end_ms, MV::Bool repeat_shows_whole);
};

// Built on first use.
StoryScreen& GetStoryScreen();
