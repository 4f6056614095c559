# Mission 2 (--level 2): once the loading screen is gone, Escape pauses, and is let go while the
# pause's interstitial is up. The ad is closed by its X, the pause dialog's Resume starts the
# three-second countdown, and back in play Escape pauses again at its first press. Window points
# from the top-left of a 1280x720 window.
432 key down escape
438 key up escape
570 pointer 1170 80
571 button down left 1170 80
574 button up left 1170 80
600 pointer 640 324
601 button down left 640 324
604 button up left 640 324
800 key down escape
806 key up escape
