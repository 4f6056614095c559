# Mission 17 (--level 17) from the keyboard alone: once the objective has typed itself out,
# Enter answers its OK; back in play, F (the Use key) presses the mission's GO prompt.
620 key down return
624 key up return
700 key down f
704 key up f
