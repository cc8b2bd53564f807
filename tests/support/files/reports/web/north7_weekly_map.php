<!DOCTYPE HTML>
<html>
  <head>
    <meta name="viewport" content="initial-scale=1.0, user-scalable=no">
    <meta charset="utf-8">
    <title>Map</title>
    <link rel="stylesheet" type="text/css" href="../terva.css">
    <style>
/* what is this for ? could be in terva.css ? */
html, body {height: 100%;width: 100%; padding: 0;margin: 0;}
    </style>
  </head>
  <body>
    <h2 class="grower">North</h2>
    <input type="hidden" name="url" id="url" value="http://example.com/growers/north7/weekly.kmz" size="50"> <!-- used by terva.js -->
    <input type="hidden" name="latitude" id="latitude" value="-43.375" size="10"> <!-- average lat/lon used by terva.js -->
    <input type="hidden" name="longitude" id="longitude" value="172.625" size="10">
    <input type="hidden" name="handheld" id="handheld" value="0" size="2">
    <div class="map" id="map"></div> <!-- for map from google -->
    <div id="details"></div> <!-- for info -->
    <p class="footer">
      <span class="right">Tue, 18 Nov 2025 06:30</span>
      <a href="weekly.php">weekly</a>
       | <a href="..//login/login.php?logout&caller=../north7/weekly.php">Logout</a>
    </p> <!-- /footer -->
    <script src="../terva.js" ></script> <!-- include terva.js, or your own -->
    <script async defer src="https://maps.googleapis.com/maps/api/js?key=KEY&amp;callback=initMap"></script>
  </body>
</html>
