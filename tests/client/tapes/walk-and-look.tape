# A player walks into a mission: clicks the world to take the mouse, walks forward,
# turns right with the mouse while walking, then looks up a little. Window points from the
# top-left of a 1280x720 window.
30 button down left 1000 200
31 button up left 1000 200
40 key down w
100 motion 10 0
101 motion 10 0
102 motion 10 0
103 motion 10 0
104 motion 10 0
105 motion 10 0
106 motion 10 0
107 motion 10 0
108 motion 10 0
109 motion 10 0
110 motion 10 0
111 motion 10 0
112 motion 10 0
113 motion 10 0
114 motion 10 0
115 motion 10 0
116 motion 10 0
117 motion 10 0
118 motion 10 0
119 motion 10 0
120 motion 10 0
121 motion 10 0
122 motion 10 0
123 motion 10 0
124 motion 10 0
125 motion 10 0
126 motion 10 0
127 motion 10 0
128 motion 10 0
129 motion 10 0
140 motion 0 -10
141 motion 0 -10
142 motion 0 -10
143 motion 0 -10
144 motion 0 -10
145 motion 0 -10
146 motion 0 -10
147 motion 0 -10
148 motion 0 -10
149 motion 0 -10
200 key up w
