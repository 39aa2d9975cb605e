<?xml version="1.0" encoding="utf-8"?>
<GameFile>
  <PropertyGroup Name="scene" Type="Node" ID="1" Version="3.10.0.0" />
  <Content ctype="GameProjectContent">
    <Content>
      <ObjectData Name="root" ctype="GameNodeObjectData">
        <Children>
          <AbstractNodeData Name="label" ctype="TextObjectData" LabelText="Hello" FontSize="24">
            <Position X="10.0" Y="290.0" />
            <CColor A="255" R="255" G="0" B="0" />
          </AbstractNodeData>
          <AbstractNodeData Name="bare" ctype="TextObjectData" />
          <AbstractNodeData Name="area" ctype="TextObjectData" HorizontalAlignmentType="HT_Right" IsCustomSize="True" AreaWidth="100" AreaHeight="0">
            <Size X="100.0" Y="40.0" />
          </AbstractNodeData>
          <AbstractNodeData Name="digits" ctype="TextAtlasObjectData" LabelText="0" CharWidth="16" CharHeight="16" StartChar="0">
            <Position X="20.0" Y="150.0" />
            <LabelAtlasFileImage_CNB Type="Normal" Path="fonts/bmfont/charmap.png" Plist="" />
          </AbstractNodeData>
          <AbstractNodeData Name="missingMap" ctype="TextAtlasObjectData" LabelText="12" CharWidth="16" CharHeight="16">
            <LabelAtlasFileImage_CNB Type="Normal" Path="fonts/bmfont/none.png" Plist="" />
          </AbstractNodeData>
          <AbstractNodeData Name="fnt" ctype="TextBMFontObjectData" LabelText="A">
            <Position X="100.0" Y="150.0" />
            <LabelBMFontFile_CNB Type="Normal" Path="fonts/bmfont/test.fnt" Plist="" />
          </AbstractNodeData>
          <AbstractNodeData Name="notFnt" ctype="TextBMFontObjectData" LabelText="B">
            <LabelBMFontFile_CNB Type="Normal" Path="fonts/bmfont/charmap.png" Plist="" />
          </AbstractNodeData>
          <AbstractNodeData Name="field" ctype="TextFieldObjectData" PlaceHolderText="name" MaxLengthText="6" MaxLengthEnable="True">
            <Size X="80.0" Y="20.0" />
          </AbstractNodeData>
          <AbstractNodeData Name="bareField" ctype="TextFieldObjectData" />
          <AbstractNodeData Name="scroll" ctype="ScrollViewObjectData" ScrollDirectionType="Vertical" IsBounceEnabled="True">
            <Size X="50.0" Y="50.0" />
            <InnerNodeSize Width="300.0" Height="400.0" />
            <Children>
              <AbstractNodeData Name="inside" ctype="TextObjectData" />
            </Children>
          </AbstractNodeData>
          <AbstractNodeData Name="bareScroll" ctype="ScrollViewObjectData" />
          <AbstractNodeData Name="list" ctype="ListViewObjectData" DirectionType="Vertical" HorizontalType="Align_HorizontalCenter" ItemMargin="4">
            <Position X="300.0" Y="200.0" />
            <Size X="60.0" Y="60.0" />
            <Children>
              <AbstractNodeData Name="first" ctype="TextObjectData" />
              <AbstractNodeData Name="second" ctype="TextObjectData" />
              <AbstractNodeData Name="notItem" ctype="NodeObjectData" />
            </Children>
          </AbstractNodeData>
          <AbstractNodeData Name="bareList" ctype="ListViewObjectData" />
          <AbstractNodeData Name="pages" ctype="PageViewObjectData" ClipAble="True">
            <Position X="380.0" Y="200.0" />
            <Size X="80.0" Y="80.0" />
            <Children>
              <AbstractNodeData Name="page0" ctype="PanelObjectData" ComboBoxIndex="1">
                <Size X="80.0" Y="80.0" />
                <SingleColor A="255" R="0" G="0" B="255" />
              </AbstractNodeData>
              <AbstractNodeData Name="page1" ctype="PanelObjectData" ComboBoxIndex="1">
                <Size X="80.0" Y="80.0" />
                <SingleColor A="255" R="0" G="255" B="0" />
              </AbstractNodeData>
              <AbstractNodeData Name="notPage" ctype="TextObjectData" />
            </Children>
          </AbstractNodeData>
          <AbstractNodeData Name="tabs" ctype="TabControlObjectData" SelectedTabIndex="1">
            <Position X="200.0" Y="20.0" />
            <Size X="100.0" Y="100.0" />
            <Children>
              <AbstractNodeData Name="tab" ctype="TabItemObjectData">
                <Header TitleText="One" />
                <Container Name="one" ComboBoxIndex="1">
                  <Size X="100.0" Y="80.0" />
                  <SingleColor A="255" R="0" G="255" B="255" />
                  <Children>
                    <AbstractNodeData Name="own" ctype="TextObjectData" />
                  </Children>
                </Container>
                <Children>
                  <AbstractNodeData Name="moved" ctype="TextObjectData" />
                </Children>
              </AbstractNodeData>
              <AbstractNodeData Name="tab" ctype="TabItemObjectData">
                <Header TitleText="Two" />
                <Container Name="two" ComboBoxIndex="1">
                  <Size X="100.0" Y="80.0" />
                  <SingleColor A="255" R="255" G="255" B="0" />
                </Container>
              </AbstractNodeData>
              <AbstractNodeData Name="stop" ctype="ButtonObjectData" />
              <AbstractNodeData Name="late" ctype="TabItemObjectData" />
            </Children>
          </AbstractNodeData>
        </Children>
      </ObjectData>
    </Content>
  </Content>
</GameFile>